/*
 * Exercises the static helpers of GameActions on a small live scene. Waits and timers are routines
 * that do nothing until they are held on the CoroutineHolder, and the tests then step the engine
 * to see in which frame, and where in it, the callbacks come. The other helpers act within the
 * call: hierarchy searches, animation steps that may first switch an object on, and sounds put on
 * a source. Several tests destroy objects on purpose and afterwards look at them only through a
 * Ref, as plain pointers would be dead.
 */
#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/animation/animation_controller.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/frame_service.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "runtime/game_actions.h"
#include "world_test.h"

using Orvelle::Tools::CoroutineHolder;
using Orvelle::Tools::GameActions;
using platform::Engine;
using platform::SceneObject;

namespace {

// The id tells the markers apart, so a search can be checked by which ones it found and in what
// order.
struct Marker : platform::Component {
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
struct Other : platform::Component {};

class GameActionsTest : public test::WorldTest {
  protected:
    std::vector<std::string> calls;
    // The callback keeps its own copy of the text but points back at the fixture's log, so it must
    // not run after the test has ended.
    GameActions::Callback Log(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(GameActionsTest, WaitsCallBackAtTheirPlaceInTheFrame) {
    // Logs the moment of drawing, which gives the callbacks a fixed point to come before or after.
    struct Drawing : platform::FrameService {
        explicit Drawing(std::vector<std::string>& calls) : calls(calls) {}
        void RunStep() override { calls.push_back("draw"); }
        std::vector<std::string>& calls;
    } drawing(calls);
    Engine::Get().AddService(platform::FrameStep::Drawing, drawing);
    bool ready = false;
    // Held first but called last: the place in the frame decides, not the order of holding.
    CoroutineHolder::HoldCoroutine(GameActions::WaitEndOfFrame(Log("end of frame")));
    CoroutineHolder::HoldCoroutine(GameActions::WaitNull(Log("next frame")));
    CoroutineHolder::HoldCoroutine(GameActions::WaitUntil([&ready] { return ready; }, Log("ready")));
    CoroutineHolder::HoldCoroutine(
        GameActions::WaitUntil([&ready] { return ready; },
                               [this](const std::vector<std::any>& datas) {
                                   // any_cast needs the exact type, which is why the argument
                                   // below wraps a std::string and not a plain literal.
                                   calls.push_back("ready with " + std::any_cast<std::string>(datas.at(0)));
                               },
                               {std::any(std::string("data"))}));
    CoroutineHolder::HoldCoroutine(GameActions::WaitNull(nullptr));  // a missing callback is skipped
    Engine::Get().RunFrame();
    // Both WaitUntil routines are still waiting, as ready is false throughout this frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"next frame", "draw", "end of frame"}));
    calls.clear();
    ready = true;
    Engine::Get().RunFrame();
    // The earlier callbacks don't come again: each wait calls back once and ends.
    EXPECT_EQ(calls, (std::vector<std::string>{"ready", "ready with data", "draw"}));
    // The service lives on this function's stack and the engine outlives it, so it has to be taken
    // out before the test returns.
    Engine::Get().RemoveService(drawing);
}

TEST_F(GameActionsTest, ATimerFiresOnTheFirstFrameItsTimeHasPassedAndNeverOnAPausedClock) {
    platform::GameClock& clock = Engine::Get().Clock();
    // A quarter is exact in binary, so the steps add up without error: 2 s is reached after
    // exactly 8 frames.
    clock.SetFixedStep(0.25f);
    const float started = clock.Time();
    float firedAt = -1.0f;
    CoroutineHolder::HoldCoroutine(GameActions::Timer(2.0f, [&] { firedAt = clock.Time(); }));
    // The limit of 20 frames ends the loop even if the timer never fires; firedAt then stays at -1
    // and the check fails.
    for (int frame = 0; frame < 20 && firedAt < 0.0f; ++frame)
        Engine::Get().RunFrame();
    EXPECT_FLOAT_EQ(firedAt - started, 2.0f);

    clock.SetTimeScale(0.0f);
    bool fired = false;
    CoroutineHolder::HoldCoroutine(GameActions::Timer(
        0.5f, [&](const std::vector<std::any>& datas) { fired = datas.size() == 1; }, {1}));
    // At a step of 0.25 these frames would make 12.5 s on a running clock, far more than the 0.5 s
    // asked for.
    Engine::Get().RunFrames(50);
    EXPECT_FALSE(fired);
    clock.SetTimeScale(1.0f);
    // Three frames give 0.75 s, enough for the timer to go on from where it stood.
    Engine::Get().RunFrames(3);
    EXPECT_TRUE(fired);
}

// root(Marker 1) > [question(Marker 2) > deep(Marker 3, Marker 4)], [other Question(Other)]
TEST_F(GameActionsTest, HierarchySearchesGoDepthFirstWithTheirNameRules) {
    SceneObject& root = SceneObject::Create("Root");
    root.AddComponent<Marker>(1);
    SceneObject& question = SceneObject::Create("Question");
    question.SetParent(&root);
    question.AddComponent<Marker>(2);
    SceneObject& deep = SceneObject::Create("deep question");
    deep.SetParent(&question);
    deep.AddComponent<Marker>(3);
    // Two components of one type on one object: a search for all must return both, in the order
    // they were added.
    deep.AddComponent<Marker>(4);
    SceneObject& other = SceneObject::Create("Other Question");
    other.SetParent(&root);
    other.AddComponent<Other>();
    other.SetActive(false);  // inactive objects are searched too

    auto ids = [](const std::vector<Marker*>& found) {
        std::vector<int> out;
        for (const Marker* m : found)
            out.push_back(m->id);
        return out;
    };
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root)->id, 1);
    // Ids 1 and 2 are turned down on the way, so the first match in depth-first order is 3.
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, [](Marker* m) { return m->id > 2; })->id, 3);
    // The flag asks for matching case. "Question" is found without it and not with it. The second
    // search also passes over "deep question", so a part inside a longer name is not enough here.
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, "question", false)->id, 2);
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, "question", true), nullptr);
    EXPECT_NE(GameActions::GetComponentHierarchy<Other>(&root, "other question", false), nullptr);
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(
        ids(GameActions::GetComponentsHierarchy<Marker>(&root, [](Marker* m) { return m->id % 2 == 0; })),
        (std::vector<int>{2, 4}));
    // The search for all does accept a part of the name. Ignoring case it takes "Question" and
    // "deep question", giving 2, 3 and 4; with case only the latter is left, giving 3 and 4.
    // "Other Question" matches the text but has no Marker.
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root, "QUESTION", false)),
              (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root, "question", true)),
              (std::vector<int>{3, 4}));
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(nullptr), nullptr);

    Marker* first = root.GetComponent<Marker>();
    // Taken before the destruction, because the plain pointer can't be used afterwards while the
    // handle can still be asked.
    const platform::Ref<Marker> handle(first);
    EXPECT_FALSE(GameActions::IsNull(first));
    platform::Destroy(first);
    Engine::Get().RunFrame();
    EXPECT_TRUE(GameActions::IsNull(handle.Get())) << "a destroyed component counts as nothing";
}

// A controller with one parameter of each kind: "f" float, "i" integer, "b" boolean, "t" trigger.
std::unique_ptr<platform::AnimationController> ParameterController() {
    auto c = std::make_unique<platform::AnimationController>();
    // The second value is the kind, and the same numbers 1, 3, 4 and 9 are passed as the type of
    // an animation step below.
    c->parameters = {
        {"f", 1, 0, 0, false}, {"i", 3, 0, 0, false}, {"b", 4, 0, 0, false}, {"t", 9, 0, 0, false}};
    platform::AnimationController::State idle{"Idle", nullptr, 1.0f, 1.0f, true, {}};
    c->layers.push_back({"Base", 1.0f, "Idle", {idle}, {}});
    c->Prepare();
    return c;
}

class PlayStepTest : public GameActionsTest {
  protected:
    // All members are initialised before this body runs, so the object is already there when the
    // machine is added to it.
    PlayStepTest() : controller(ParameterController()) {
        machine = &object.AddComponent<platform::AnimationStateMachine>();
        machine->SetController(controller.get());
    }
    // Every parameter as text, "f i b t".
    std::string Parameters() const {
        // Four characters keep two decimals of a small value: 0.25 is printed as "0.250000" and
        // cut to "0.25". The booleans print as 0 or 1, and the trigger is read as a boolean too.
        return std::to_string(machine->GetFloat("f")).substr(0, 4) + " " +
               std::to_string(machine->GetInteger("i")) + " " + std::to_string(machine->GetBool("b")) + " " +
               std::to_string(machine->GetBool("t"));
    }

    // Owns the controller. The machine is given only a plain pointer, so this must stay alive as
    // long as the machine is used.
    std::unique_ptr<platform::AnimationController> controller;
    SceneObject& object = SceneObject::Create("door");
    platform::AnimationStateMachine* machine = nullptr;
};

// One step and the state of all four parameters after it, so a case also shows that the other
// three were left alone.
struct KindCase {
    int type;
    const char* trigger;
    float value;
    const char* parameters;  // afterwards
};

class PlayStepKinds : public PlayStepTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(PlayStepKinds, SetTheNamedParameterByKind) {
    const KindCase& c = GetParam();
    GameActions::PlayAnimations(&object, machine, c.trigger, false, c.type, c.value);
    EXPECT_EQ(Parameters(), c.parameters);
}

// A boolean is true for 0.5, which rounding to an integer would have turned into 0. The trigger
// fires with a value of 7, just as it does with 0 in later calls. An unknown kind, or a name whose
// parameter is of another kind, changes nothing.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlayStepKinds,
    ::testing::Values(KindCase{1, "f", 0.25f, "0.25 0 0 0"},
                      KindCase{3, "i", 2.5f, "0.00 2 0 0"},  // halves to even
                      KindCase{3, "i", 3.5f, "0.00 4 0 0"}, KindCase{3, "i", -2.5f, "0.00 -2 0 0"},
                      KindCase{3, "i", 2.6f, "0.00 3 0 0"}, KindCase{4, "b", 0.5f, "0.00 0 1 0"},
                      KindCase{4, "b", 0.0f, "0.00 0 0 0"}, KindCase{9, "t", 7.0f, "0.00 0 0 1"},
                      KindCase{2, "f", 1.0f, "0.00 0 0 0"},    // no such kind
                      KindCase{1, "i", 1.0f, "0.00 0 0 0"}));  // kind mismatch

TEST_F(PlayStepTest, ReservedNamesSwitchTheObjectWhateverTheKind) {
    for (const char* name : {"disable", "Disable", "DISABLE"}) {
        object.SetActive(true);
        // The object is asked to be forced active and still ends up off: the reserved name wins
        // over the flag.
        GameActions::PlayAnimations(&object, machine, name, true, 1, 1.0f);
        EXPECT_FALSE(object.ActiveSelf()) << name;
    }
    for (const char* name : {"enable", "Enable", "ENABLE"}) {
        object.SetActive(false);
        machine->SetEnabled(false);
        // The reverse: with no forcing, the name alone switches on both the object and its
        // machine.
        GameActions::PlayAnimations(&object, machine, name, false, 9, 0.0f);
        EXPECT_TRUE(object.ActiveSelf()) << name;
        EXPECT_TRUE(machine->Enabled()) << name;
    }
    EXPECT_EQ(Parameters(), "0.00 0 0 0") << "a reserved name sets no parameter";
}

TEST_F(PlayStepTest, AnInactiveObjectIsSetOnlyWhenForcedActive) {
    object.SetActive(false);
    GameActions::PlayAnimations(&object, machine, "b", false, 4, 1.0f);
    EXPECT_FALSE(object.ActiveSelf());
    EXPECT_EQ(Parameters(), "0.00 0 0 0");
    // The machine is switched off as well, to show that forcing turns on both before the parameter
    // is set.
    machine->SetEnabled(false);
    GameActions::PlayAnimations(&object, machine, "b", true, 4, 1.0f);
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(machine->Enabled());
    EXPECT_EQ(Parameters(), "0.00 0 1 0");

    // Forced on, but under an inactive parent: not active in the hierarchy, so nothing is set.
    SceneObject& parent = SceneObject::Create("frame");
    object.SetParent(&parent);
    parent.SetActive(false);
    GameActions::PlayAnimations(&object, machine, "f", true, 1, 0.5f);
    // The boolean is still 1 from the step before; only the new float is missing.
    EXPECT_EQ(Parameters(), "0.00 0 1 0");
}

TEST_F(PlayStepTest, ShortFormsFireATriggerOnTheMachineOrTheObject) {
    GameActions::PlayAnimations(machine, "t");
    EXPECT_TRUE(machine->GetBool("t"));
    // Clears the trigger, so that the check after the next call can't pass on what the first one
    // set.
    machine->ResetTrigger("t");
    object.SetActive(false);
    GameActions::PlayAnimations(&object, "t");
    EXPECT_TRUE(object.ActiveSelf());
    EXPECT_TRUE(machine->GetBool("t"));
    SceneObject& bare = SceneObject::Create("bare");
    bare.SetActive(false);
    GameActions::PlayAnimations(&bare, "t");  // no machine: only the forced activation
    EXPECT_TRUE(bare.ActiveSelf());
    // The casts choose the overload, as a bare nullptr would fit both. The calls only have to
    // return without touching anything.
    GameActions::PlayAnimations(static_cast<SceneObject*>(nullptr), "t");
    GameActions::PlayAnimations(static_cast<platform::AnimationStateMachine*>(nullptr), "t");
}

// Destroys its object (and with it the machine and the name being played) when enabled.
struct DestroyOnEnable : platform::Component {
    void OnEnable() override {
        if (armed) platform::DestroyImmediate(&GetSceneObject());
    }
    // Off at first, because adding the component to an active object may already enable it.
    bool armed = false;
};

TEST_F(PlayStepTest, AnActivationThatDestroysTheObjectEndsTheStep) {
    auto& bomb = object.AddComponent<DestroyOnEnable>();
    object.SetActive(false);
    bomb.armed = true;
    const platform::Ref<SceneObject> handle(&object);
    std::string trigger = "t";
    // Forcing the object active runs OnEnable, which destroys the object inside this call. The
    // step has to notice and stop before it sets the trigger on a machine that no longer exists.
    GameActions::PlayAnimations(&object, machine, trigger, true, 9, 0.0f);
    // The object reference and the machine pointer are both dead here, so only the handle is
    // asked.
    EXPECT_TRUE(handle.IsNull());
}

// Simple sounds, on a real source with clips made in memory (no device: timing only).
TEST_F(GameActionsTest, PlaySoundPutsTheClipOnTheSourceAndAListPlaysItsLastOrARandomOne) {
    platform::AudioSystem::Get().UseDevice(false);
    std::vector<std::unique_ptr<platform::AudioClip>> made;
    GameActions::ClipList clips;
    for (const char* name : {"one", "two", "three"}) {
        // One channel with 800 samples at 8000 a second: a tenth of a second of sound. The vector
        // made owns the clips and the list only refers to them.
        made.push_back(platform::AudioClip::FromSamples(name, 1, 8000, std::vector<int16_t>(800, 1000)));
        clips.emplace_back(made.back().get());
    }
    auto& source = SceneObject::Create("speaker").AddComponent<platform::AudioSource>();

    GameActions::PlaySound(&source, made[1].get());
    EXPECT_EQ(source.Clip(), made[1].get());
    EXPECT_TRUE(source.IsPlaying());

    GameActions::PlaySound(&source, &clips);
    EXPECT_EQ(source.Clip(), made[2].get()) << "each restarts the source: the last is heard";
    EXPECT_TRUE(source.IsPlaying());

    // A fixed seed makes the 60 draws the same on every run, so the checks below can't fail by
    // chance.
    platform::SharedRandom().Seed(3);
    std::vector<int> drawn(3, 0);
    for (int i = 0; i < 60; ++i) {
        GameActions::PlaySound(&source, &clips, true);
        // Adds 1 for the clip now on the source. The counts sum to 60 only if every call left one
        // of the three there.
        for (size_t c = 0; c < made.size(); ++c)
            drawn[c] += source.Clip() == made[c].get() ? 1 : 0;
    }
    EXPECT_EQ(drawn[0] + drawn[1] + drawn[2], 60);
    EXPECT_GT(drawn[0], 0);
    EXPECT_GT(drawn[1], 0);
    EXPECT_GT(drawn[2], 0);

    // Nothing to play, or nowhere to play it: nothing changes.
    source.Stop();
    // Whichever clip was drawn last. It must still be on the source after all the calls that have
    // nothing to play.
    platform::AudioClip* const kept = source.Clip();
    const GameActions::ClipList none;
    // An empty list has no index to draw, so the random form has to return before it picks one.
    GameActions::PlaySound(&source, &none, true);
    GameActions::PlaySound(&source, nullptr, true);
    GameActions::PlaySound(&source, static_cast<platform::AudioClip*>(nullptr));
    GameActions::PlaySound(nullptr, made[0].get());
    GameActions::PlaySound(nullptr, &clips);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Clip(), kept);
}

}  // namespace
