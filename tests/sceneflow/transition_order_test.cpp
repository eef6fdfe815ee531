/*
 * Checks when the transition screen announces its phases and what it does in between, counted in
 * whole frames. A test opens Meadow, records the screen's events, starts a transition and runs
 * frames until the screen is idle; the recorded states, frames and active scenes are then
 * compared. Two kinds of transition are covered: one that loads scenes while the screen is closed,
 * and the in-out form, which calls back instead of loading. Record has to come before the start,
 * since the first event can be raised by the starting call itself.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "param_names.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "transition_fixture.h"

namespace sceneflow_test {
namespace {

using platform::Engine;

// Frames of the test screen at kStep: the closing clip lasts 0.5 s, the opening 0.25 s of
// cross-fade plus a 0.5 s clip; Attic is loaded two frames after it is asked for.
constexpr int64_t kClosingFrames = 4;
// (0.25 + 0.5) / 0.125 = 6, as the closing's 0.5 / 0.125 = 4.
constexpr int64_t kOpeningFrames = 6;
constexpr int64_t kLoadFrames = 2;

// The gaps add up to 2 + 4 + 8 + 0 + 1 + 6 = 21 frames, far below the 200 at which RunUntilIdle
// gives up.
TEST_F(TransitionTest, ALoadAnnouncesEveryPhaseInOrderAndReplacesTheSceneWhileClosed) {
    // The reference outlives Meadow: the screen is kept apart from the loaded scenes, so it can be
    // used after Attic has replaced them.
    Transition& screen = OpenMeadow();
    Record(screen);
    EXPECT_FALSE(screen.GetSceneObject().ActiveSelf()) << "idle screens are switched off";

    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    EXPECT_TRUE(screen.loading);
    EXPECT_TRUE(screen.GetSceneObject().ActiveSelf());
    RunUntilIdle(screen);

    ASSERT_EQ(States(), LoadOrder());
    // The active scene at each event brackets the swap: still the old one at Closed, the new one
    // by Loaded.
    EXPECT_EQ(Find(State::Closed)->scene, "Meadow");
    EXPECT_EQ(Find(State::Loaded)->scene, "Attic");
    EXPECT_EQ(Gap(State::PreClosing, State::Closing), 2) << "select, one frame, the trigger, one frame";
    EXPECT_EQ(Gap(State::Closing, State::Closed), kClosingFrames) << "the closing clip's length";
    EXPECT_EQ(Gap(State::Closed, State::Loaded), 8) << "delay 1 s, the load counting towards it";
    EXPECT_EQ(Gap(State::Loaded, State::PreOpening), 0) << "no predicate: opens at once";
    EXPECT_EQ(Gap(State::PreOpening, State::Opening), 1) << "the cross-fade is under way a frame on";
    EXPECT_EQ(Gap(State::Opening, State::Open), kOpeningFrames) << "cross-fade plus the next state";
    EXPECT_FALSE(screen.loading);
    EXPECT_FALSE(screen.GetSceneObject().ActiveSelf());
    // The scene that keeps the screen is not among the loaded ones, so Attic alone is counted.
    ASSERT_EQ(Engine::Get().Scenes().LoadedSceneCount(), 1u);
    EXPECT_EQ(ActiveSceneName(), "Attic");
}

// The closed time is the longer of load and delay, not their sum: 0.25 s is 2 frames and fits
// within the 2 of the load, while 1.5 s is 12 frames and covers it.
struct DelayCase {
    std::string name;
    float delay;
    int64_t closedFrames;  // from Closed to Loaded
};

class MinimumClosedTime : public TransitionTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(MinimumClosedTime, KeepsTheScreenClosedAfterTheLoad) {
    Transition& screen = OpenMeadow();
    // Replaces the delay that came with the scene, and has to be set before the transition starts.
    screen.delay = GetParam().delay;
    Record(screen);
    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder());
    EXPECT_EQ(Gap(State::Closed, State::Loaded), GetParam().closedFrames);
    EXPECT_EQ(Find(State::Loaded)->scene, "Attic");
}

// Test names may hold only letters, digits and underscores, hence the conversion of the readable
// case names.
INSTANTIATE_TEST_SUITE_P(Cases, MinimumClosedTime,
                         ::testing::Values(DelayCase{"none: loaded opens", 0.0f, kLoadFrames},
                                           DelayCase{"shorter than the load", 0.25f, kLoadFrames},
                                           DelayCase{"longer than the load", 1.0f, 8},
                                           DelayCase{"default", 1.5f, 12}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// Shows that an unready caller costs whole frames and that the opening starts in the very frame of
// the first yes.
TEST_F(TransitionTest, TheReadinessPredicateIsAskedOncePerFrameAndHoldsTheScreenClosed) {
    Transition& screen = OpenMeadow();
    Record(screen);
    std::vector<uint64_t> asked;
    screen.LoadSceneByName_Transition(
        "Attic",
        [&asked] {
            // Noted before the size is compared, so the fourth call is the first to answer true:
            // no at Loaded and the two frames after it, yes at Loaded + 3.
            asked.push_back(Stamp());
            return asked.size() == 4;
        },
        0.0f);
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder());
    const uint64_t loaded = Find(State::Loaded)->frame;
    EXPECT_EQ(asked, (std::vector<uint64_t>{loaded, loaded + 1, loaded + 2, loaded + 3}))
        << "asked at Loaded, then once per frame";
    EXPECT_EQ(Find(State::PreOpening)->frame, loaded + 3);
}

TEST_F(TransitionTest, SeveralScenesLoadOneAfterTheOtherTheFirstReplacingTheRest) {
    Transition& screen = OpenMeadow();
    Record(screen);
    // Without a delay the closed time is that of the loads alone: 3 x 2 = 6 frames.
    screen.delay = 0.0f;
    screen.LoadSceneByName_Transition(std::vector<std::string>{"Cellar", "Attic", "Meadow"}, {}, 0.0f);
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder());
    EXPECT_EQ(Gap(State::Closed, State::Loaded), 3 * kLoadFrames) << "each load waited for";
    const platform::SceneManager& scenes = Engine::Get().Scenes();
    ASSERT_EQ(scenes.LoadedSceneCount(), 3u);
    // The scenes stand in the order they were asked for, and the first one stays active when the
    // others join it.
    EXPECT_EQ(scenes.LoadedScene(0).Name(), "Cellar");
    EXPECT_EQ(scenes.LoadedScene(1).Name(), "Attic");
    EXPECT_EQ(scenes.LoadedScene(2).Name(), "Meadow");
    EXPECT_EQ(ActiveSceneName(), "Cellar");
}

// Loaded is still announced here, unlike after a refused load: an empty list counts as a load that
// succeeded.
TEST_F(TransitionTest, AnEmptyListLoadsNothingAndOpensOverTheScenesThatWereThere) {
    Transition& screen = OpenMeadow();
    Record(screen);
    screen.delay = 0.0f;
    screen.LoadSceneByName_Transition(std::vector<std::string>{}, {}, 0.0f);
    RunUntilIdle(screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(ActiveSceneName(), "Meadow");
}

// A scene that cannot be loaded refuses the load: nothing is announced as loaded, the caller's
// predicate is never asked (it would start a level in the scene being left), the caller hears of
// the refusal, and the screen opens on the scene that was there.
TEST_F(TransitionTest, ASceneThatCannotBeLoadedIsRefusedAndTheScreenOpensAgainOnTheSceneThatWasThere) {
    struct Case {
        const char* scene;
        const char* why;  // the loader's own line
    };
    Transition& screen = OpenMeadow();
    Record(screen);
    // The two ways to fail: a name no scene has, and a scene that exists but holds a component of
    // unknown type.
    for (const Case& c : {Case{"Nowhere", "no scene named 'Nowhere'"},
                          Case{"Torn", "unknown component type 'Orvelle.Tools.NoSuchThing'"}}) {
        SCOPED_TRACE(c.scene);
        // One screen serves both cases, so the events of the case before have to go.
        seen_.clear();
        int asked = 0, refused = 0;
        const platform::log::Capture log;
        // The callbacks refer to locals of this pass, so the transition has to end within it. The
        // predicate would say yes at once, so a wrong call shows as a count and not as a screen
        // stuck closed.
        screen.LoadSceneByName_Transition(
            c.scene, [&] { return ++asked > 0; }, 0.0f, [&] { ++refused; });
        RunUntilIdle(screen);
        // The full order without Loaded: the screen goes straight from Closed to PreOpening.
        EXPECT_EQ(States(), (std::vector<State>{State::PreClosing, State::Closing, State::Closed,
                                                State::PreOpening, State::Opening, State::Open}));
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(refused, 1);
        EXPECT_TRUE(log.Contains(c.why)) << testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains("scene '" + std::string(c.scene) +
                                 "' cannot be loaded; the screen opens again on the scenes that were there"))
            << testing::PrintToString(log.Lines());
        EXPECT_EQ(ActiveSceneName(), "Meadow");
        EXPECT_FALSE(screen.loading);
    }
}

TEST_F(TransitionTest, TheInOutFormCallsBackHalfWayWithoutLoading) {
    Transition& screen = OpenMeadow();
    Record(screen);
    std::vector<std::string> calls;
    // The predicate is true only after the half-way callback has run, so the screen could not open
    // if the two were called the other way round.
    screen.InOutTransition(
        [&] { calls.push_back("half after " + std::to_string(seen_.size()) + " events"); },
        [&] { return !calls.empty(); },
        [&] { calls.push_back("over after " + std::to_string(seen_.size()) + " events"); });
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder());
    // Three events are PreClosing, Closing and Closed, so the first callback comes before Loaded;
    // seven means the last comes after Open.
    EXPECT_EQ(calls, (std::vector<std::string>{"half after 3 events", "over after 7 events"}));
    EXPECT_EQ(Gap(State::Closed, State::Loaded), 0) << "no minimum closed time in this form";
    EXPECT_EQ(Find(State::Loaded)->scene, "Meadow");
    EXPECT_FALSE(screen.loading);
    EXPECT_FALSE(screen.GetSceneObject().ActiveSelf());
}

struct TimedCase {
    std::string name;
    float waitForTime;
    int64_t closedFrames;  // from Loaded to PreOpening
};

class TimedInOut : public TransitionTest, public ::testing::WithParamInterface<TimedCase> {};

// A wait that is over before the screen has closed adds nothing, so PreOpening shares the frame of
// Loaded. A longer one adds only the rest: 3 s is 24 frames, less the 5 of the 0.625 s already
// gone, leaves 19.
TEST_P(TimedInOut, CountsTheWaitFromTheStart) {
    Transition& screen = OpenMeadow();
    Record(screen);
    int halves = 0;
    screen.InOutTransition([&halves] { ++halves; }, GetParam().waitForTime, {});
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder());
    EXPECT_EQ(halves, 1);
    EXPECT_EQ(Gap(State::Loaded, State::PreOpening), GetParam().closedFrames);
}

// Called after one frame: the screen is closed 0.625 s later; 3 s after the call is 19 frames on.
INSTANTIATE_TEST_SUITE_P(Cases, TimedInOut,
                         ::testing::Values(TimedCase{"zero", 0.0f, 0},
                                           TimedCase{"shorter than the closing", 0.5f, 0},
                                           TimedCase{"longer than the closing", 3.0f, 19}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(TransitionTest, TheInOutRoutineRunsInsideACallersRoutine) {
    Transition& screen = OpenMeadow();
    Record(screen);
    bool after = false;
    // The lambda captures nothing and takes pointers instead: parameters are copied into the
    // coroutine and live as long as it does, while captures would stay in the lambda object.
    auto outer = [](Transition* t, bool* done) -> platform::Routine {
        // Held in a named local, so the inner routine lives in the outer one's frame while that is
        // suspended.
        platform::Routine inOut = t->InOut({}, 0.0f, {});
        co_await inOut;
        *done = true;
    };
    Orvelle::Tools::CoroutineHolder::HoldCoroutine(outer(&screen, &after));
    EXPECT_TRUE(screen.GetSceneObject().ActiveSelf()) << "the routine switches the screen on itself";
    RunUntilIdle(screen);
    // One more frame, so that the outer routine can go on past its co_await after the screen has
    // become idle.
    Engine::Get().RunFrame();
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_TRUE(after);
}

// Three requests in a row: the first runs, the other two are turned down without their scene or
// callback being used.
TEST_F(TransitionTest, RequestsWhileBusyAreRefusedButTheLastPreDelayIsKept) {
    Transition& screen = OpenMeadow();
    Record(screen);
    int halves = 0;
    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    screen.LoadSceneByName_Transition("Cellar", {}, 0.5f);
    screen.InOutTransition([&halves] { ++halves; }, 0.0f, {});
    // Left by the refused second request; the in-out request after it does not touch the value.
    EXPECT_FLOAT_EQ(screen.preDelay, 0.5f);
    RunUntilIdle(screen);
    ASSERT_EQ(States(), LoadOrder()) << "one transition ran";
    EXPECT_EQ(ActiveSceneName(), "Attic");
    EXPECT_EQ(halves, 0);

    // The stored pre-delay applies to the next transition: 0.5 s more before the closing clip.
    seen_.clear();
    screen.InOutTransition([&halves] { ++halves; }, 0.0f, {});
    RunUntilIdle(screen);
    EXPECT_EQ(halves, 1);
    // The usual 2 frames and 0.5 / 0.125 = 4 more for the stored pre-delay.
    EXPECT_EQ(Gap(State::PreClosing, State::Closing), 2 + 4);
}

TEST_F(TransitionTest, TheScreenSurvivesLoadsAndDuplicatesInLoadedScenesRemoveThemselves) {
    Transition& screen = OpenMeadow();
    // A handle beside the reference, so the screen found later can be checked to be this same
    // object.
    const platform::Ref<Transition> kept(&screen);
    Record(screen);
    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    RunUntilIdle(screen);
    // Gives the copy that came with Attic a frame to be gone before the screens are counted.
    Engine::Get().RunFrame();
    std::vector<Transition*> screens;
    // Only active screens are found; count every copy, the switched-off one included.
    for (const auto& component : Engine::Get().CreatedComponents()) {
        if (auto* t = dynamic_cast<Transition*>(component.Get())) screens.push_back(t);
    }
    ASSERT_EQ(screens.size(), 1u) << "Attic's copy removed itself";
    EXPECT_EQ(screens[0], kept.Get());
    EXPECT_EQ(screens[0]->GetSceneObject().GetScene(), &Engine::Get().Scenes().KeptScene());
    EXPECT_EQ(Transition::Instance(), kept.Get());

    seen_.clear();
    // Meadow brings a copy of the screen again, so this also runs a transition past a second
    // duplicate.
    kept.Get()->LoadSceneByName_Transition("Meadow", {}, 0.0f);
    RunUntilIdle(*kept.Get());
    EXPECT_EQ(States(), LoadOrder()) << "a second transition runs like the first";
    EXPECT_EQ(Find(State::Loaded)->scene, "Meadow");
}

// The choice is stored first and handed over later: Look is still 0 after SetTransition and 3 once
// a transition has been started.
TEST_F(TransitionTest, SetTransitionReachesTheScreensLookParameterAsTheClosingStarts) {
    Transition& screen = OpenMeadow();
    screen.SetTransition(3);
    EXPECT_FLOAT_EQ(screen.transitionSelect.delay, 3.0f);
    auto* machine = screen.GetSceneObject().GetComponent<platform::AnimationStateMachine>();
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->GetInteger("Look"), 0);
    screen.InOutTransition({}, 0.0f, {});
    // No frame has run since the call, so the parameter is set within InOutTransition itself,
    // ahead of the closing clip that may depend on it.
    EXPECT_EQ(machine->GetInteger("Look"), 3);
    RunUntilIdle(screen);
}

}  // namespace
}  // namespace sceneflow_test
