/*
 * Plays authored animation records and consequences on a small state machine and checks what they
 * change: parameters, the current state and which objects are active. A record names an object and
 * a trigger; playing it finds the object's machine and the parameter's kind, then acts at once or
 * after a delay counted by the engine clock. The clock has a fixed step, so delays can be checked
 * frame by frame. Several tests destroy objects in the middle of a play or a list walk, and the
 * last ones cover components that start an animation at a random point.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/animation/animation_controller.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/animation/clip_animation.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "play/consequence.h"
#include "play/data_enum_animation.h"
#include "play/random_start_animation.h"
#include "runtime/game_actions.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::AnimationTrigger;
using Orvelle::Tools::Consequence;
using Orvelle::Tools::DataEnum_Animation;
using Orvelle::Tools::DataEnum_Animation_Delayed;
using Orvelle::Tools::DataEnum_Animation_RandomDelayed;
using Orvelle::Tools::GameActions;
using platform::AnimationStateMachine;
using platform::SceneObject;

// "f" float, "i" integer, "b" boolean, "t" trigger; states "Idle" (2 s, looping, the default)
// and "Open", without transitions.
std::unique_ptr<platform::AnimationController> ParameterController() {
    // The second number of each parameter is its kind: 1, 3, 4 and 9 are the values that the tests
    // compare with a record's type. Prepare is called last, when the parameters and the layer are
    // in place.
    auto c = std::make_unique<platform::AnimationController>();
    c->parameters = {
        {"f", 1, 0, 0, false}, {"i", 3, 0, 0, false}, {"b", 4, 0, 0, false}, {"t", 9, 0, 0, false}};
    platform::AnimationController::State idle{"Idle", nullptr, 1.0f, 2.0f, true, {}};
    platform::AnimationController::State open{"Open", nullptr, 1.0f, 1.0f, false, {}};
    c->layers.push_back({"Base", 1.0f, "Idle", {idle, open}, {}});
    c->Prepare();
    return c;
}

// Frames of 0.25 s; "door" carries a state machine over ParameterController.
class RecordTest : public test::WorldTest {
  protected:
    // The first frame runs before the machine is added, so no animation time has passed when a
    // test begins. The door already exists here, because its member initialiser runs before the
    // constructor's body.
    RecordTest() : controller(ParameterController()) {
        platform::Engine::Get().Clock().SetFixedStep(0.25f);
        Frames(1);
        machine = &door.AddComponent<AnimationStateMachine>();
        machine->SetController(controller.get());
    }
    // Works for each record type that has an item and a trigger; the other fields keep their
    // defaults, so a test sets only what it is about.
    template <class Record>
    Record On(SceneObject& object, std::string trigger) {
        Record record;
        record.item = &object;
        record.trigger = std::move(trigger);
        return record;
    }
    void Frames(int count) { platform::Engine::Get().RunFrames(count); }
    // A trigger can be read like a boolean. The controller has no transitions to consume it, so
    // once fired it stays set until ResetTrigger.
    bool Fired() const { return machine->GetBool("t"); }

    std::unique_ptr<platform::AnimationController> controller;
    SceneObject& door = SceneObject::Create("door");
    AnimationStateMachine* machine = nullptr;
};

TEST_F(RecordTest, APlayResolvesTheMachineAndKindOnceAndKeepsThem) {
    auto record = On<DataEnum_Animation>(door, "b");
    record.type = 9;  // authored wrongly: the parameter's own kind wins
    record.Play();
    EXPECT_TRUE(record.Initialised());
    EXPECT_EQ(record.animator.Get(), machine);
    EXPECT_EQ(record.type, 4);
    EXPECT_FALSE(machine->GetBool("b")) << "value 0 sets the boolean false";

    // Sets a kind that does not fit "b" on purpose: had Play resolved the record again, it would
    // be back at 4.
    record.type = 1;  // resolved once: a later play keeps what it has
    record.Play();
    EXPECT_EQ(record.type, 1);

    // A name the controller does not know leaves nothing to resolve the kind from.
    auto unknown = On<DataEnum_Animation>(door, "nothing");
    unknown.type = 3;
    unknown.Init();
    EXPECT_EQ(unknown.type, 3) << "no such parameter: the authored kind stays";

    DataEnum_Animation bare;  // no item: the authored machine is kept
    bare.animator = machine;
    bare.trigger = "f";
    bare.Init();
    EXPECT_EQ(bare.animator.Get(), machine);
    EXPECT_EQ(bare.type, 1);
}

TEST_F(RecordTest, ReservedNamesAndObjectsWithoutAMachine) {
    // "Disable" is no parameter of the controller, so the authored kind survives and all four
    // kinds are really tried. The door is switched on again in each round, as the round before
    // left it off.
    for (int kind : {1, 3, 4, 9}) {
        door.SetActive(true);
        auto off = On<DataEnum_Animation>(door, "Disable");
        off.type = kind;
        off.Play();
        EXPECT_FALSE(door.ActiveSelf()) << "kind " << kind;
    }
    auto later = On<DataEnum_Animation_Delayed>(door, "enable");  // kind trigger: after the delay
    // Reserved names wait as well. The clock reaches 0.25 s at the end of the first frame, so the
    // second frame is the one that enables the door.
    later.delay = 0.25f;
    later.Play();
    EXPECT_FALSE(door.ActiveSelf());
    Frames(2);
    EXPECT_TRUE(door.ActiveSelf());

    // This object has no state machine. It starts inactive so that the activation, which Play
    // forces before anything else can matter, becomes visible.
    SceneObject& bare = SceneObject::Create("bare");
    bare.SetActive(false);
    auto plain = On<DataEnum_Animation>(bare, "t");
    plain.Play();
    EXPECT_TRUE(bare.ActiveSelf()) << "only the forced activation";
    EXPECT_EQ(plain.animator.Get(), nullptr);
}

TEST_F(RecordTest, ADelayIsAValueForOtherKindsAndAWaitForTriggers) {
    // For a float parameter the delay is the number to write: 0.5 lands in "f" without a frame
    // being run.
    auto value = On<DataEnum_Animation_Delayed>(door, "f");
    value.delay = 0.5f;
    value.Play();
    EXPECT_FLOAT_EQ(machine->GetFloat("f"), 0.5f) << "at once";

    auto trigger = On<DataEnum_Animation_Delayed>(door, "t");
    trigger.delay = 0.5f;
    trigger.Play();
    EXPECT_FALSE(Fired());
    Frames(1);  // the clock moves on at the end of each frame: 0.25 s have passed now
    // With 0.25 s of the 0.5 s gone, ten frames at time scale 0 add nothing. The next frame at
    // normal speed still begins at 0.25 s and moves the clock to 0.5 s only at its end, so the
    // trigger fires in the frame after it.
    platform::Engine::Get().Clock().SetTimeScale(0.0f);  // a paused clock holds the delay
    Frames(10);
    EXPECT_FALSE(Fired());
    platform::Engine::Get().Clock().SetTimeScale(1.0f);
    Frames(1);
    EXPECT_FALSE(Fired());
    Frames(1);
    EXPECT_TRUE(Fired());
}

TEST_F(RecordTest, ARandomDelayIsDrawnBetweenItsEnds) {
    auto value = On<DataEnum_Animation_RandomDelayed>(door, "f");
    value.delay = 1.0f;
    value.maxDelay = 2.0f;
    // Each play draws anew, and both ends are allowed. Twenty rounds give a draw outside the range
    // several chances to show.
    for (int i = 0; i < 20; ++i) {
        value.Play();
        EXPECT_GE(machine->GetFloat("f"), 1.0f);
        EXPECT_LE(machine->GetFloat("f"), 2.0f);
    }
    auto trigger = On<DataEnum_Animation_RandomDelayed>(door, "t");
    // Equal ends make the draw certain. Two frames bring the clock to 0.5 s, and the third one
    // fires.
    trigger.delay = 0.5f;
    trigger.maxDelay = 0.5f;
    trigger.Play();
    Frames(2);
    EXPECT_FALSE(Fired());
    Frames(1);
    EXPECT_TRUE(Fired());
}

// The count is the number of frames after which the trigger must be set, with steps of 0.25 s.
struct TriggerCase {
    AnimationTrigger::TypeTrigger typeClass;
    int framesToFire;  // 0: at once
};

class TriggerKinds : public RecordTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(TriggerKinds, PlayAsTheirTypeClassSays) {
    auto trigger = On<AnimationTrigger>(door, "t");
    trigger.typeClass = GetParam().typeClass;
    // Both delays are set in all cases, and the type class decides whether they count: Trigger has
    // to fire at once in spite of them.
    trigger.delay = 0.5f;
    trigger.maxDelay = 0.5f;
    GameActions::PlayAnimations(trigger);
    // Checks before each frame that nothing has fired yet. A delay of 0.5 s takes two frames to
    // pass and a third to act, hence 3; with 0 the loop is skipped and the trigger must be set
    // already.
    for (int frame = 0; frame < GetParam().framesToFire; ++frame) {
        EXPECT_FALSE(Fired()) << "frame " << frame;
        Frames(1);
    }
    EXPECT_TRUE(Fired());
}

INSTANTIATE_TEST_SUITE_P(TypeClasses, TriggerKinds,
                         ::testing::Values(TriggerCase{AnimationTrigger::TypeTrigger::Trigger, 0},
                                           TriggerCase{AnimationTrigger::TypeTrigger::Delayed, 3},
                                           TriggerCase{AnimationTrigger::TypeTrigger::MinMax, 3}));

TEST_F(RecordTest, ADelayedPlayWhoseObjectWentDoesNothing) {
    auto trigger = On<DataEnum_Animation_Delayed>(door, "t");
    trigger.delay = 0.25f;
    {
        // The copy is played and then destroyed, so whatever the wait still needs has to be kept
        // apart from the record.
        auto scoped = trigger;
        scoped.Play();  // the record itself may go before the delay ends
    }
    // From here on the fixture's door and machine refer to destroyed objects, so the test must not
    // call Fired. Three frames go well past the delay of 0.25 s, and the pending play has to find
    // its object gone.
    platform::DestroyImmediate(&door);
    Frames(3);
    EXPECT_FALSE(trigger.Initialised()) << "the played copy was resolved, not this one";
}

// Holds a list of triggers; when its object is enabled it destroys itself and the object of
// the list's next entry.
struct Stage : platform::Component {
    // The list lives inside the component, so destroying the object frees the very list that is
    // being walked.
    std::vector<AnimationTrigger> triggers;
    // A Ref reads as null once its object is destroyed, which a plain pointer would not.
    platform::Ref<SceneObject> victim;
    // Stays false while the test is setting things up, so that an enable during that time destroys
    // nothing.
    bool armed = false;
    void OnEnable() override {
        if (!armed) return;
        // The victim goes first. Destroying the own object ends this component too, so no member
        // may be touched after that.
        if (SceneObject* next = victim.Get()) platform::DestroyImmediate(next);
        platform::DestroyImmediate(&GetSceneObject());
    }
};

TEST_F(RecordTest, AListWalkSurvivesAPlayThatDestroysTheListAndTheNextEntry) {
    SceneObject& stageObject = SceneObject::Create("stage");
    SceneObject& lamp = SceneObject::Create("lamp");
    Stage& stage = stageObject.AddComponent<Stage>();
    // The walk fires "t", then enables the stage, which destroys the lamp and the list itself. The
    // third entry's object is gone and is passed over, and the fourth still has to disable the
    // door.
    stage.triggers = {On<AnimationTrigger>(door, "t"), On<AnimationTrigger>(stageObject, "enable"),
                      On<AnimationTrigger>(lamp, "enable"), On<AnimationTrigger>(door, "disable")};
    stage.victim = &lamp;
    // Both have to be inactive first: only a change to active calls OnEnable.
    stageObject.SetActive(false);
    lamp.SetActive(false);
    stage.armed = true;
    Orvelle::Tools::Extensions::Play(&stage.triggers);
    EXPECT_TRUE(Fired());
    EXPECT_FALSE(door.ActiveSelf()) << "the walk went on to the last entry";
    // A null list is accepted and does nothing.
    GameActions::PlayAnimations(static_cast<std::vector<AnimationTrigger>*>(nullptr));

    std::vector<DataEnum_Animation> records = {On<DataEnum_Animation>(door, "i"),
                                               On<DataEnum_Animation>(door, "t")};
    // The first walk left the trigger set, so without this the last check would pass whatever the
    // second walk did.
    machine->ResetTrigger("t");
    GameActions::PlayAnimations(&records);  // forced active again
    EXPECT_TRUE(records[0].Initialised()) << "the list's own records are resolved";
    EXPECT_EQ(records[0].type, 3);
    EXPECT_TRUE(Fired());
}

// The expected text is the whole state after one Resolve, so an effect on anything besides the
// intended target fails as well.
struct ConsequenceCase {
    Consequence::Etype type;
    const char* name;
    bool boolValue;
    const char* expected;  // "<b> <t> <state> <door active> <lamp active>"
};

class Consequences : public RecordTest, public ::testing::WithParamInterface<ConsequenceCase> {};

TEST_P(Consequences, ResolveAppliesOneEffect) {
    const ConsequenceCase& c = GetParam();
    SceneObject& lamp = SceneObject::Create("lamp");
    // The lamp starts inactive only in the case that enables it; elsewhere it starts active, so a
    // stray or missing disable can be seen.
    lamp.SetActive(c.type != Consequence::Etype::GameobjectToEnable);
    Consequence consequence;
    consequence._type = c.type;
    consequence._name = c.name;
    consequence._boolValue = c.boolValue;
    consequence._animator = machine;
    // The null entry stands for an empty slot in the authored list, which the walk has to skip.
    consequence._gameObjects = {&lamp, nullptr};
    consequence.Resolve();
    const bool idle = machine->GetCurrentAnimatorStateInfo(0).IsName("Idle");
    // The flags turn into 0 or 1. Setting "b" to true, for example, gives "1 0 Idle 1 1": boolean
    // set, trigger not fired, state unchanged, both objects active.
    const std::string state = std::to_string(machine->GetBool("b")) + " " + std::to_string(Fired()) + " " +
                              (idle ? "Idle" : "Open") + " " + std::to_string(door.ActiveSelf()) + " " +
                              std::to_string(lamp.ActiveSelf());
    EXPECT_EQ(state, c.expected);
}

// Playing "Open" changes the current state within Resolve, without a frame. The value 7 in the
// last case must leave everything as it was, although a name and a boolean are given.
INSTANTIATE_TEST_SUITE_P(
    Types, Consequences,
    ::testing::Values(ConsequenceCase{Consequence::Etype::AnimatorTrigger, "t", false, "0 1 Idle 1 1"},
                      ConsequenceCase{Consequence::Etype::AnimatorToPlay, "Open", false, "0 0 Open 1 1"},
                      ConsequenceCase{Consequence::Etype::AnimatorBoolean, "b", true, "1 0 Idle 1 1"},
                      ConsequenceCase{Consequence::Etype::GameobjectToEnable, "", false, "0 0 Idle 1 1"},
                      ConsequenceCase{Consequence::Etype::GameobjectToDisable, "", false, "0 0 Idle 1 0"},
                      ConsequenceCase{static_cast<Consequence::Etype>(7), "t", true, "0 0 Idle 1 1"}));

// Destroys every victim when enabled.
struct Wrecker : platform::Component {
    // Held as Refs, so a victim that is already gone is skipped when the component is enabled
    // again.
    std::vector<platform::Ref<SceneObject>> victims;
    void OnEnable() override {
        for (const auto& victim : victims) {
            if (SceneObject* object = victim.Get()) platform::DestroyImmediate(object);
        }
    }
};

// Keeps the consequence inside a component, so that destroying its object destroys the consequence
// while it is resolving.
struct ConsequenceOwner : platform::Component {
    Consequence consequence;
};

TEST_F(RecordTest, AnEnableThatDestroysTheNextObjectAndTheOwnerBreaksNothing) {
    SceneObject& stage = SceneObject::Create("stage");
    SceneObject& fuse = SceneObject::Create("fuse");
    SceneObject& lamp = SceneObject::Create("lamp");
    // Inactive to begin with, so adding the Wrecker below does not set it off and enabling each
    // object is a real change.
    for (SceneObject* o : {&fuse, &lamp, &door})
        o->SetActive(false);
    fuse.AddComponent<Wrecker>().victims = {&lamp, &stage};
    ConsequenceOwner& owner = stage.AddComponent<ConsequenceOwner>();
    owner.consequence._type = Consequence::Etype::GameobjectToEnable;
    owner.consequence._gameObjects = {&fuse, &lamp, &door};
    // Taken before Resolve, because the plain reference to the lamp may not be used once the
    // object is destroyed.
    const platform::Ref<SceneObject> lampHandle(&lamp);
    owner.consequence.Resolve();
    EXPECT_TRUE(lampHandle.IsNull());
    EXPECT_TRUE(door.ActiveSelf()) << "the walk went on past the destroyed entry and owner";
}

TEST_F(RecordTest, RandomStartPicksAPointOfTheCurrentStateOrClip) {
    SceneObject& ghost = SceneObject::Create("ghost");
    // Kept inactive until its components and their fields are in place, so they wake together when
    // it is switched on.
    ghost.SetActive(false);
    auto& ghostMachine = ghost.AddComponent<AnimationStateMachine>();
    ghostMachine.SetController(controller.get());
    ghost.AddComponent<Orvelle::Tools::RandomStartAnimation>();
    ghost.SetActive(true);
    const float start = ghostMachine.GetCurrentAnimatorStateInfo(0).normalizedTime;
    EXPECT_GE(start, 0.1f);
    EXPECT_LE(start, 1.0f);

    platform::AnimationClip clip;
    clip.length = 4.0f;
    clip.Prepare();
    SceneObject& candle = SceneObject::Create("candle");
    candle.SetActive(false);
    auto& animation = candle.AddComponent<platform::ClipAnimation>();
    animation.clip = &clip;
    auto& random = candle.AddComponent<Orvelle::Tools::RandomStartAnimation>();
    // Has to be set before the activation, which is when the automatic random start would happen.
    random.PlayOnWake = false;
    candle.SetActive(true);
    EXPECT_EQ(animation.Time(), 0.0f) << "not on wake";
    random.PlayCurrentAnimationAtRandomTime();
    EXPECT_GE(animation.Time(), 0.0f);
    EXPECT_LE(animation.Time(), 4.0f);
    EXPECT_NE(animation.Time(), 0.0f);
}

TEST_F(RecordTest, RandomStartHoldsWhereverItStandsAmongItsObjectsComponents) {
    platform::AnimationClip clip;
    clip.length = 4.0f;
    // Looping keeps the clip playing after the extra frame below, even when the drawn point lies
    // close to the end.
    clip.loop = true;
    clip.Prepare();
    // Tries the random start both ahead of and behind the animation component, because it must not
    // matter which of the two is woken first.
    for (const bool before : {true, false}) {
        SCOPED_TRACE(before ? "before the animation" : "after the animation");
        // As authored: the machine starts its controller when the object is created.
        SceneObject& ghost = SceneObject::Create("ghost");
        ghost.SetActive(false);
        if (before) ghost.AddComponent<Orvelle::Tools::RandomStartAnimation>();
        auto& ghostMachine = ghost.AddComponent<AnimationStateMachine>();
        ghostMachine.controller = controller.get();
        if (!before) ghost.AddComponent<Orvelle::Tools::RandomStartAnimation>();

        SceneObject& candle = SceneObject::Create("candle");
        candle.SetActive(false);
        if (before) candle.AddComponent<Orvelle::Tools::RandomStartAnimation>();
        auto& animation = candle.AddComponent<platform::ClipAnimation>();  // plays automatically
        animation.clip = &clip;
        if (!before) candle.AddComponent<Orvelle::Tools::RandomStartAnimation>();

        ghost.SetActive(true);
        candle.SetActive(true);
        const float start = ghostMachine.GetCurrentAnimatorStateInfo(0).normalizedTime;
        EXPECT_GE(start, 0.1f);
        EXPECT_LE(start, 1.0f);
        const float time = animation.Time();
        EXPECT_GT(time, 0.0f);
        EXPECT_LE(time, 4.0f);
        Frames(1);
        // The state's time is a fraction of its length: 0.25 s of the 2 s "Idle" adds 0.125, so a
        // start at 0.4 goes on to 0.525. The clip's time is in seconds and grows by the full 0.25.
        EXPECT_NEAR(ghostMachine.GetCurrentAnimatorStateInfo(0).normalizedTime, start + 0.125f, 1e-4f)
            << "the state plays on from there";
        EXPECT_NEAR(animation.Time(), time + 0.25f, 1e-4f) << "the automatic play starts from there";
        EXPECT_TRUE(animation.IsPlaying());
    }
}

}  // namespace
