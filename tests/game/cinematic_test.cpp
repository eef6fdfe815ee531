// Cinematic starters fire on their first frame, or at every transition that reaches their state
// while they live.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cinematic_event.h"
#include "game/cinematic_trigger.h"
#include "game_fixture.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "play/interaction.h"
#include "sceneflow/transition.h"
#include "world_test.h"

namespace game_test {
namespace {

using Orvelle::Gloamward::CinematicTrigger;
using Orvelle::Tarnstep::CinematicEvent;
using Orvelle::Tools::Transition;
using platform::Engine;
using platform::SceneObject;
using Strings = std::vector<std::string>;

// Starters report by adding notes to a list shared by the whole program, so it is emptied before
// and after each test.
class Cinematics : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/game/content");
        // An eighth of a second per frame gets through a transition in few frames.
        Engine::Get().Clock().SetFixedStep(0.125f);
        Notes().clear();
        ASSERT_NE(platform::SceneLoading::LoadScene("Start"), nullptr);
        Engine::Get().RunFrame();
        screen = Transition::Instance();
        ASSERT_NE(screen, nullptr);
    }
    void TearDown() override {
        Notes().clear();
        platform::Resources::Clear();
        // The content root is static, so it is set back for the tests that run after this one.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
    // One closing and opening of the screen without a scene load.
    void Transit() {
        screen->InOutTransition({}, Transition::Predicate{}, {});
        // The cap of 200 frames, 25 seconds of game time, keeps a transition that never finishes
        // from hanging the test. The loop then just ends, and the missing notes make the test
        // fail.
        for (int i = 0; i < 200 && screen->loading; ++i)
            Engine::Get().RunFrame();
    }
    // A cinematic trigger noting "<name>:go" when it fires.
    static CinematicTrigger& Trigger(const std::string& name, CinematicTrigger::LaunchType launch,
                                     Transition::TransitionState state = Transition::TransitionState::Open) {
        SceneObject& object = SceneObject::Create(name);
        auto& trigger = object.AddComponent<CinematicTrigger>();
        // The fields are set after the component was added, which works because a starter acts on
        // its first frame at the earliest.
        trigger.typeLaunch = launch;
        trigger.stateTransition = state;
        trigger.onAwake = {Selection(&NotingInteraction(object, {"go"}), {"go"})};
        return trigger;
    }

    Transition* screen = nullptr;
};

// Three starters on one screen: two wait for different states of the transition, the third fires
// without one.
TEST_F(Cinematics, ATransitionStarterFiresAtEveryOpeningWhileItLivesAndAnAwakeOneOnItsFirstFrame) {
    CinematicTrigger& opening = Trigger("opening", CinematicTrigger::LaunchType::Transition);
    Trigger("closed", CinematicTrigger::LaunchType::Transition, Transition::TransitionState::Closed);
    Trigger("awake", CinematicTrigger::LaunchType::Awake);
    // Creating the starters fires nothing, not even the one set to Awake.
    EXPECT_TRUE(Notes().empty());
    Engine::Get().RunFrame();
    EXPECT_EQ(Notes(), Strings{"awake:go"});

    Transit();
    Transit();
    // A transit closes the screen before it opens it, so "closed" comes first in each round. The
    // awake starter has had its turn and stays silent.
    EXPECT_EQ(Notes(), (Strings{"awake:go", "closed:go", "opening:go", "closed:go", "opening:go"}));
    // Destroyed between two transits, the starter must no longer be called by a screen that lives
    // on.
    platform::DestroyImmediate(&opening.GetSceneObject());
    Notes().clear();
    Transit();
    EXPECT_EQ(Notes(), Strings{"closed:go"}) << "no longer after it is destroyed";
}

// The sibling goes a longer way: the starter runs a selector, the selector plays the controller's
// resource named "scene", and that resource's event calls Note on the recorder with "played".
TEST_F(Cinematics, TheSiblingStarterFiresSelectors) {
    SceneObject& object = SceneObject::Create("sibling");
    Recorder& recorder = object.AddComponent<Recorder>();
    auto& controller = object.AddComponent<Orvelle::Tools::InteractionController>();
    platform::EventArg arg;
    arg.kind = platform::ArgKind::String;
    arg.stringValue = "played";
    // The event names its method as text, and the argument's kind has to say that it carries a
    // string.
    controller.Resources().emplace_back("scene").events.Add(platform::Ref<platform::Object>(&recorder),
                                                            "Note", arg);
    auto& starter = object.AddComponent<CinematicEvent>();
    starter.typeLaunch = CinematicEvent::LaunchType::Transition;
    using Selector = Orvelle::Tools::Selector;
    starter.onAwake = {
        Selector(Selector::Conditions::Default, 0.0f, 0.0f, &controller, false,
                 std::vector<Selector::SelectionPlayType>{{"scene", Selector::PlayType::Play}})};
    // Gives the starter its first frame before the transition begins.
    Engine::Get().RunFrame();
    Transit();
    // A single note: of the two states passed through, the starter fires at one only.
    EXPECT_EQ(Notes(), Strings{"sibling:played"});
}

}  // namespace
}  // namespace game_test
