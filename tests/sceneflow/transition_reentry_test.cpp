/*
 * Checks that a transition holds up when code it calls interferes with it or fails. A
 * parameterised test lets a subscriber destroy the screen, load a scene or make further requests
 * at each of the seven states, and compares the events and the final scene with what that moment
 * allows. The remaining tests cover throwing subscribers, callbacks and predicates, a screen
 * created without animation, and a closing animation that does not start. Log captures begin after
 * the setup, so exact line counts cover the transition alone.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "transition_fixture.h"

namespace sceneflow_test {
namespace {

using platform::Engine;

enum class Action { DestroyScreen, LoadAtOnce, RequestAnother };

struct ReentryCase {
    State state;
    Action action;
};

// Gives the state's part of a generated test name. The states of kLoadOrder all have a case, which
// matters because GoogleTest would reject a name containing the question mark.
const char* StateName(State state) {
    switch (state) {
        case State::Closed:
            return "Closed";
        case State::Closing:
            return "Closing";
        case State::Loaded:
            return "Loaded";
        case State::Open:
            return "Open";
        case State::Opening:
            return "Opening";
        case State::PreOpening:
            return "PreOpening";
        case State::PreClosing:
            return "PreClosing";
    }
    return "?";
}

const char* ActionName(Action action) {
    switch (action) {
        case Action::DestroyScreen:
            return "DestroyScreen";
        case Action::LoadAtOnce:
            return "LoadAtOnce";
        case Action::RequestAnother:
            return "RequestAnother";
    }
    return "?";
}

// True from Loaded on, when Attic has already replaced Meadow. The expected final scene depends on
// which side of that point the subscriber acted.
bool OpeningHalf(State state) {
    return state == State::Loaded || state == State::PreOpening || state == State::Opening ||
           state == State::Open;
}

class SubscriberReentry : public TransitionTest, public ::testing::WithParamInterface<ReentryCase> {};

// A subscriber acts once, when the transition from Meadow to Attic reaches the case's state.
TEST_P(SubscriberReentry, TheTransitionSurvivesWhatTheSubscriberDoes) {
    const ReentryCase c = GetParam();
    Transition& screen = OpenMeadow();
    // The plain reference dangles once a subscriber destroys the screen. This handle reads as null
    // instead, so it is the one to use after the frames have run.
    const platform::Ref<Transition> handle(&screen);
    // The recorder is added ahead of the acting subscriber, and the expected list below includes
    // the event that was acted on.
    Record(screen);
    int refusedHalves = 0;
    bool acted = false;
    screen.transitionEvent.Add(
        Transition::TransitionHandler::From([&](platform::Object* sender, TransitionEvent& e) {
            // The flag keeps this to one action per test and lets the test assert later that the
            // state was reached at all.
            if (e.state != c.state || acted) return;
            acted = true;
            auto* t = static_cast<Transition*>(sender);
            switch (c.action) {
                case Action::DestroyScreen:
                    // The screen is destroyed while it is still raising its own event, so neither
                    // `t` nor `sender` may be used after this call.
                    platform::DestroyImmediate(&t->GetSceneObject());
                    break;
                case Action::LoadAtOnce:
                    platform::SceneLoading::LoadScene("Cellar");
                    break;
                case Action::RequestAnother:
                    // Both requests must be refused even at Open, so the screen still counts as
                    // busy while it announces that last state.
                    t->LoadSceneByName_Transition("Cellar", {}, 0.0f);
                    t->InOutTransition([&refusedHalves] { ++refusedHalves; }, 0.0f, {});
                    break;
            }
        }));
    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    // A fixed count, because `screen` may already be gone and could not be handed to RunUntilIdle.
    // An undisturbed transition takes 21 frames, so 60 also leave room for unwanted late events to
    // show up.
    Engine::Get().RunFrames(60);
    ASSERT_TRUE(acted);

    std::vector<State> expected = LoadOrder();
    // The list is cut after the state acted on: for Closed it keeps PreClosing, Closing and
    // Closed. Destroyed there, the screen has not begun the load and Meadow stays; destroyed at
    // Loaded, Attic is already in.
    if (c.action == Action::DestroyScreen) {
        // Nothing after the destroying event: no later phase, no load that was not begun.
        while (expected.back() != c.state)
            expected.pop_back();
        EXPECT_EQ(States(), expected);
        EXPECT_TRUE(handle.IsNull());
        EXPECT_EQ(ActiveSceneName(), OpeningHalf(c.state) ? "Attic" : "Meadow");
        return;
    }
    EXPECT_EQ(States(), expected);
    ASSERT_FALSE(handle.IsNull()) << "the screen is kept across the subscriber's load";
    EXPECT_FALSE(handle.Get()->loading);
    EXPECT_FALSE(handle.Get()->GetSceneObject().ActiveSelf());
    if (c.action == Action::LoadAtOnce) {
        // The later load wins. Cellar loaded at Closing is replaced when the transition brings in
        // Attic, while Cellar loaded at Opening replaces Attic and stays.
        EXPECT_EQ(ActiveSceneName(), OpeningHalf(c.state) ? "Cellar" : "Attic");
    } else {
        EXPECT_EQ(refusedHalves, 0);
        EXPECT_EQ(ActiveSceneName(), "Attic");
    }
}

// Crosses 3 actions with 7 states into 21 cases. Names such as DestroyScreenAtClosed stay unique
// because no pair occurs twice.
std::vector<ReentryCase> AllCases() {
    std::vector<ReentryCase> cases;
    for (Action action : {Action::DestroyScreen, Action::LoadAtOnce, Action::RequestAnother}) {
        for (State state : kLoadOrder)
            cases.push_back({state, action});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, SubscriberReentry, ::testing::ValuesIn(AllCases()), [](const auto& info) {
    return std::string(ActionName(info.param.action)) + "At" + StateName(info.param.state);
});

// A component and not a bare lambda, so that the log has a class and a scene object to name.
class Thrower : public platform::Component {
  public:
    void OnTransition(platform::Object*, TransitionEvent&) { throw std::runtime_error("boom"); }
};

TEST_F(TransitionTest, ASubscriberThatThrowsIsLoggedByClassAndPathAndTheOthersAreStillReached) {
    Transition& screen = OpenMeadow();
    platform::SceneObject& listener = platform::SceneObject::Create("Listener");
    // Without this the listener would go away with Meadow when Attic replaces it, and the events
    // from Loaded on would not reach it. The seven log lines below, one per event, depend on it.
    Engine::Get().Scenes().KeepAcrossLoads(listener);
    Thrower& thrower = listener.AddComponent<Thrower>();
    // Added before the recorder, so a full list of states shows that handlers after the throwing
    // one are still called.
    screen.transitionEvent.Add(Transition::TransitionHandler::Bind<&Thrower::OnTransition>(&thrower));
    Record(screen);
    const platform::log::Capture log;
    screen.LoadSceneByName_Transition("Attic", {}, 0.0f);
    RunUntilIdle(screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(ActiveSceneName(), "Attic");
    ASSERT_EQ(log.Lines().size(), 7u);
    for (const std::string& line : log.Lines()) {
        EXPECT_NE(line.find("transitionEvent handler of"), std::string::npos) << line;
        EXPECT_NE(line.find("Thrower on 'Listener' threw: boom"), std::string::npos) << line;
    }
}

TEST_F(TransitionTest, CallbacksAndPredicatesThatThrowAreLoggedAndTheScreenStillOpens) {
    Transition& screen = OpenMeadow();
    Record(screen);
    const platform::log::Capture log;
    int overs = 0;
    // A failing predicate must not hold the screen closed for good, and the final callback has to
    // run all the same. The explicit bool is needed because a lambda that only throws would be
    // deduced to return void.
    screen.InOutTransition([] { throw std::runtime_error("half broke"); },
                           []() -> bool { throw std::runtime_error("not ready, ever"); },
                           [&overs] { ++overs; });
    RunUntilIdle(screen);
    EXPECT_EQ(States(), LoadOrder());
    EXPECT_EQ(overs, 1);
    EXPECT_TRUE(log.Contains("transitionHalf of Orvelle.Tools.Transition on 'Transition' threw: half broke"));
    EXPECT_TRUE(log.Contains("waitFor of Orvelle.Tools.Transition on 'Transition' threw: not ready, ever"));
    EXPECT_EQ(log.Lines().size(), 2u) << "the predicate is reported once";
}

// Cellar has no screen, so asking for the instance creates one that has no state machine. Two
// transitions give 2 x 7 = 14 events but a single warning.
TEST_F(TransitionTest, AScreenMadeOnDemandTransitionsWithoutAnimationAndSaysSoOnce) {
    platform::SceneLoading::LoadScene("Cellar");
    const platform::log::Capture log;
    Transition* made = Transition::Instance();
    ASSERT_NE(made, nullptr);
    Record(*made);
    for (int i = 0; i < 2; ++i) {
        made->LoadSceneByName_Transition(i == 0 ? "Attic" : "Cellar", {}, 0.0f);
        // RunUntilIdle returns its limit of 200 when the screen is still busy, so a smaller number
        // means it became idle.
        EXPECT_LT(RunUntilIdle(*made), 200);
    }
    EXPECT_EQ(States().size(), 14u);
    EXPECT_EQ(ActiveSceneName(), "Cellar");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("inTrigger names no scene object with an animation state machine"),
              std::string::npos);
}

// Closing waits for the animation to start, but only for kSettleLimit seconds; then the transition
// goes on through its normal phases and logs the trigger's name.
TEST_F(TransitionTest, AnAnimationThatNeverStartsKeepsTheScreenClosedForABoundedTimeOnly) {
    Transition& screen = OpenMeadow();
    screen.inTrigger.trigger = "Nothing";  // no transition of the state machine reads it
    Record(screen);
    const platform::log::Capture log;
    screen.InOutTransition({}, 0.0f, {});
    RunUntilIdle(screen);
    EXPECT_EQ(States(), LoadOrder());
    // The usual two frames, then the limit counted from the frame after the trigger.
    EXPECT_EQ(Gap(State::PreClosing, State::Closing),
              2 + static_cast<int64_t>(Transition::kSettleLimit / kStep));
    EXPECT_TRUE(log.Contains("the closing animation (trigger 'Nothing') never started"));
}

}  // namespace
}  // namespace sceneflow_test
