/*
 * Drives state machines from controllers built in memory or read from JSON, and checks the state
 * they reach after a number of frames. Parameters are set first, the engine then runs steps of 0.1
 * s, and the machine is asked for its current state, its next state and whether it is in
 * transition. States are compared by hash, either of the short name or of the layer and state
 * joined by a dot. The last test writes its assets to a temporary folder and loads them the way
 * content is loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "animation_fixture.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/animation/string_to_hash.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

namespace animation_test {
namespace {

using platform::AnimationController;
using platform::AnimationStateMachine;
using platform::SceneObject;
using platform::StringToHash;

// Idle (1 s, loops) -> Open on trigger "Go"; Open (0.5 s) -> Idle at its end; any state -> Hurt
// while "Hurt"; Idle -> Fade on "Fade" > 0.5 with a 0.3 s cross-fade; Idle -> Count when
// "Level" == 2; a second Idle transition that also reads "Go" (never reached while the first wins).
std::unique_ptr<AnimationController> MakeController() {
    auto c = std::make_unique<AnimationController>();
    c->SetName("door");
    // The number after each name is the kind of parameter and goes with the setter the cases use:
    // SetTrigger for "Go", SetBool for "Hurt", SetFloat for "Fade" and SetInteger for "Level".
    c->parameters = {{"Go", 9, 0, 0, false},
                     {"Hurt", 4, 0, 0, false},
                     {"Fade", 1, 0, 0, false},
                     {"Level", 3, 0, 0, false}};
    // The states have no clip, so their length comes from the fourth value. Fade's 4.0 is what the
    // query test reads back.
    AnimationController::State idle{"Idle", nullptr, 1.0f, 1.0f, true, {}};
    idle.transitions.push_back({"Open", false, 1.0f, 0.0f, {{"If", "Go", 0}}});
    // Leads elsewhere than the transition above on purpose: if the order of the list were not
    // kept, "Go" would end in Hurt instead of Open.
    idle.transitions.push_back({"Hurt", false, 1.0f, 0.0f, {{"If", "Go", 0}}});
    idle.transitions.push_back({"Fade", false, 1.0f, 0.3f, {{"Greater", "Fade", 0.5f}}});
    idle.transitions.push_back({"Count", false, 1.0f, 0.0f, {{"Equals", "Level", 2}}});
    AnimationController::State open{"Open", nullptr, 1.0f, 0.5f, false, {}};
    open.transitions.push_back({"Idle", true, 1.0f, 0.0f, {}});
    AnimationController::State hurt{"Hurt", nullptr, 1.0f, 2.0f, false, {}};
    AnimationController::State fade{"Fade", nullptr, 1.0f, 4.0f, false, {}};
    AnimationController::State count{"Count", nullptr, 1.0f, 1.0f, false, {}};
    // The states are copied into the layer, so their transitions must be complete by now. The same
    // holds for the layer when it is added to the controller.
    AnimationController::Layer base{"Base", 1.0f, "Idle", {idle, open, hurt, fade, count}, {}};
    base.anyStateTransitions.push_back({"Hurt", false, 1.0f, 0.0f, {{"If", "Hurt", 0}}});
    c->layers.push_back(base);
    c->Prepare();
    return c;
}

// `act` runs once, after the controller is set and before the first frame.
struct TransitionCase {
    const char* name;
    std::function<void(AnimationStateMachine&)> act;
    int frames;  // of 0.1 s
    const char* state;
    bool inTransition;
};

class Transitions : public AnimationTest, public ::testing::WithParamInterface<TransitionCase> {};

TEST_P(Transitions, LandInTheExpectedState) {
    const TransitionCase& c = GetParam();
    auto controller = MakeController();
    SceneObject& door = SceneObject::Create("door");
    auto& sm = door.AddComponent<AnimationStateMachine>();
    sm.SetController(controller.get());
    c.act(sm);
    platform::Engine::Get().RunFrames(c.frames);
    const auto info = sm.GetCurrentAnimatorStateInfo(0);
    EXPECT_EQ(info.shortNameHash, StringToHash(c.state));
    EXPECT_EQ(info.fullPathHash, StringToHash(std::string("Base.") + c.state));
    EXPECT_EQ(sm.IsInTransition(0), c.inTransition);
    // Checked in every case; where "Go" was never set it holds trivially.
    EXPECT_FALSE(sm.GetBool("Go")) << "a trigger is consumed by the transition it fires";
}

// Frame counts are chosen around the durations. Two frames are at most 0.2 s of the 0.3 s
// cross-fade, so the current state is still Idle, and after five it is Fade. "Hurt" stays true for
// six frames, yet the any-state transition must not start again from Hurt. The last case runs no
// frame at all, so Play has to change the state at once.
INSTANTIATE_TEST_SUITE_P(
    Table, Transitions,
    ::testing::Values(
        TransitionCase{"StaysWithoutParameters", [](auto&) {}, 5, "Idle", false},
        TransitionCase{"TriggerFromState", [](auto& sm) { sm.SetTrigger("Go"); }, 1, "Open", false},
        // Open lasts 0.5 s then leaves by exit time; the trigger fired once, so Idle stays.
        TransitionCase{"TriggerOnceThenExitTime", [](auto& sm) { sm.SetTrigger("Go"); }, 8, "Idle", false},
        TransitionCase{"FromAnyState", [](auto& sm) { sm.SetBool("Hurt", true); }, 1, "Hurt", false},
        TransitionCase{"AnyStateNotToItself", [](auto& sm) { sm.SetBool("Hurt", true); }, 6, "Hurt", false},
        TransitionCase{"CrossFadeRunning", [](auto& sm) { sm.SetFloat("Fade", 1.0f); }, 2, "Idle", true},
        TransitionCase{"CrossFadeDone", [](auto& sm) { sm.SetFloat("Fade", 1.0f); }, 5, "Fade", false},
        TransitionCase{"IntegerEquals", [](auto& sm) { sm.SetInteger("Level", 2); }, 1, "Count", false},
        TransitionCase{"IntegerNotMatching", [](auto& sm) { sm.SetInteger("Level", 3); }, 3, "Idle", false},
        TransitionCase{"PlayByName", [](auto& sm) { sm.Play("Fade"); }, 1, "Fade", false},
        TransitionCase{"PlayByFullPathHash", [](auto& sm) { sm.Play(StringToHash("Base.Count"), 0, 0.5f); },
                       0, "Count", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnimationTest, TransitionQueriesGiveDurationAndNextLength) {
    auto controller = MakeController();
    SceneObject& door = SceneObject::Create("door");
    auto& sm = door.AddComponent<AnimationStateMachine>();
    sm.SetController(controller.get());
    sm.SetFloat("Fade", 1.0f);
    platform::Engine::Get().RunFrame();
    ASSERT_TRUE(sm.IsInTransition(0));
    // While the cross-fade runs, the target is the next state and not yet the current one.
    EXPECT_FLOAT_EQ(sm.GetAnimatorTransitionInfo(0).duration, 0.3f);
    EXPECT_FLOAT_EQ(sm.GetNextAnimatorStateInfo(0).length, 4.0f);
    EXPECT_EQ(sm.GetNextAnimatorStateInfo(0).shortNameHash, StringToHash("Fade"));
    EXPECT_TRUE(sm.HasState(0, StringToHash("Base.Open")));
    EXPECT_FALSE(sm.HasState(0, StringToHash("Base.Nowhere")));
    // Parameters keep the order in which the controller lists them, so index 3 is "Level".
    ASSERT_EQ(sm.ParameterCount(), 4);
    EXPECT_EQ(sm.GetParameter(3).name, "Level");
    EXPECT_EQ(sm.GetParameter(3).type, platform::ParameterKind::Int);
    // Disabled, it stands still.
    sm.SetEnabled(false);
    platform::Engine::Get().RunFrames(10);
    EXPECT_TRUE(sm.IsInTransition(0));
    sm.SetEnabled(true);
    platform::Engine::Get().RunFrames(3);
    EXPECT_TRUE(sm.GetCurrentAnimatorStateInfo(0).IsName("Fade"));
}

TEST_F(AnimationTest, StateEventThatDestroysItsObjectEndsTheStep) {
    auto clip = EventClip(1.0f, true, {0.01f, 0.02f});
    // Both events lie within one step of 0.1 s, so "Ping" would come right after the object is
    // gone.
    clip->events[0].functionName = "DestroySelfNow";
    clip->Prepare();
    AnimationController controller;
    // The name of the default state is empty, and the machine is then expected to start in its
    // only state; otherwise no event would fire.
    controller.layers.push_back({"Base", 1.0f, "", {{"Loop", clip.get(), 1.0f, 1.0f, false, {}}}, {}});
    controller.Prepare();
    for (const char* name : {"a", "b"}) {
        SceneObject& o = SceneObject::Create(name);
        o.AddComponent<Lamp>();
        o.AddComponent<AnimationStateMachine>().SetController(&controller);
    }
    platform::Engine::Get().RunFrames(3);
    // "b" must still get its step after "a" has destroyed itself during its own.
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "b.DestroySelfNow"), 1);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "a.Ping1"), 0);
}

// A content root of its own for one test, made on construction and removed on destruction. It can
// only be built while a test runs, because the folder is named after the current test and the
// random seed.
class ContentFolder {
  public:
    ContentFolder() {
        root_ = std::filesystem::temp_directory_path() /
                ("gw_anim_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name()) /
                "content";
        std::filesystem::create_directories(root_ / "resources" / "Anim");
        platform::Resources::SetContentRoot(root_);
    }
    // Loaded resources are dropped before the root goes back to the normal content, so nothing
    // read from the temporary folder stays for later tests. The parent is removed because the root
    // is the "content" folder inside the one made for this test.
    ~ContentFolder() {
        platform::Resources::Clear();
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::filesystem::remove_all(root_.parent_path());
    }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // when this returns. The subfolder must exist already: only "Anim" is created, and a failed
    // open is not reported.
    void Write(const std::string& relative, const std::string& text) const {
        std::ofstream(root_ / "resources" / relative) << text;
    }

  private:
    std::filesystem::path root_;
};

TEST_F(AnimationTest, AuthoredControllerWithAMissingStateReportsItAndTheRestWorks) {
    const ContentFolder content;
    content.Write("Anim/Wink.asset", R"({"type": "AnimationClip", "fields": {"length": 1, "loop": true,
        "curves": [{"path": "", "type": "AnimationTest.Lamp", "field": "glow",
                    "curve": {"keys": [{"time": 0, "value": 0}, {"time": 1, "value": 1}]}}]}})");
    // Two transitions read the same trigger, and the first leads to a state that does not exist.
    // "Wink" names its clip by path without the extension and gives no length.
    content.Write("Anim/Eye.asset", R"({"type": "AnimationController", "fields": {
        "parameters": [{"name": "Blink", "type": 9}],
        "layers": [{"name": "Base", "states": [
            {"name": "Open", "transitions": [
                {"destination": "Shut", "conditions": [{"mode": "If", "parameter": "Blink"}]},
                {"destination": "Wink", "conditions": [{"mode": "If", "parameter": "Blink"}]}]},
            {"name": "Wink", "motion": "Anim/Wink"}]}]}})");
    // The missing state is reported during loading, so the capture has to come first.
    const platform::log::Capture log;
    auto* controller = platform::Resources::Load<AnimationController>("Anim/Eye");
    ASSERT_NE(controller, nullptr);
    EXPECT_TRUE(log.Contains("'Anim/Eye': layers[0].states[0].transitions[0].destination: no state 'Shut'"))
        << (log.Lines().empty() ? "" : log.Lines()[0]);
    SceneObject& eye = SceneObject::Create("eye");
    Lamp& lamp = eye.AddComponent<Lamp>();
    auto& sm = eye.AddComponent<AnimationStateMachine>();
    sm.SetController(controller);
    // The transition to "Shut" must neither fire nor use up the trigger, so the second one gets
    // it.
    sm.SetTrigger("Blink");
    platform::Engine::Get().RunFrames(6);
    EXPECT_TRUE(sm.GetCurrentAnimatorStateInfo(0).IsName("Wink"));
    // The length comes from the loaded clip.
    EXPECT_FLOAT_EQ(sm.GetCurrentAnimatorStateInfo(0).length, 1.0f);
    // The curve eases from 0 to 1 over 1 s. At 0.4 s it is 3 * 0.16 - 2 * 0.064 = 0.352, so the
    // bound leaves room for a frame or two that does not count in full.
    EXPECT_GT(lamp.glow, 0.3f);
}

}  // namespace
}  // namespace animation_test
