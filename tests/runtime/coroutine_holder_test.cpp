// The one definition of the allocation counter in this test program.
#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "world_test.h"

using Orvelle::Tools::CoroutineHolder;
using platform::Engine;

namespace {

// A plain object whose method is registered as a pollable action.
struct Action {
    Action(std::string n, std::vector<std::string>* c, int falseOn = 0, int throwOn = 0)
        : name(std::move(n)), calls(c), returnFalseOnCall(falseOn), throwOnCall(throwOn) {}
    std::string name;
    // Borrowed: the vector must outlive every call of Poll.
    std::vector<std::string>* calls;
    int returnFalseOnCall;  // 0: never
    int throwOnCall;        // 0: never
    int count = 0;
    // Runs in the middle of a pass, which lets a test change the list of actions while it is being
    // walked.
    std::function<void()> duringCall;

    // Counts and logs first, so a call that throws still shows in the log. The hook comes next,
    // then the throw, then the answer. The count is at least 1 by the time it is compared, so a
    // setting of 0 never matches; with returnFalseOnCall = 3 the answers are true, true, false.
    bool Poll() {
        ++count;
        calls->push_back(name);
        if (duringCall) duringCall();
        if (count == throwOnCall) throw std::runtime_error("poll failed");
        return count != returnFalseOnCall;
    }
    // Makes a new delegate each time, equal to earlier ones for the same object. It holds this
    // object's address, so a registered Action must not move.
    CoroutineHolder::Poolable AsPoolable() { return CoroutineHolder::Poolable::Bind<&Action::Poll>(this); }
};

class RoutineHost : public test::WorldTest {
  protected:
    std::vector<std::string> calls;
};

TEST_F(RoutineHost, TheHostIsMadeOnFirstUseNamedAfterItsTypeAndSurvivesSceneLoads) {
    CoroutineHolder* host = CoroutineHolder::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetSceneObject().Name(), "[SINGLETON]Orvelle.Tools.CoroutineHolder");
    // A Ref turns null when its object is destroyed, so it shows that the host lived through the
    // unload and was not simply made again.
    platform::Ref<CoroutineHolder> ref(host);
    Engine::Get().Scenes().UnloadAll();
    Engine::Get().Scenes().CreateScene("Next");
    EXPECT_TRUE(ref);
    EXPECT_EQ(CoroutineHolder::Instance(), host);
}

TEST_F(RoutineHost, ActionsRunOncePerFrameInRegistrationOrderUntilTheyReturnFalse) {
    Action a{"a", &calls, 3};
    Action b{"b", &calls};
    CoroutineHolder::HoldPoolable(a.AsPoolable());
    CoroutineHolder::HoldPoolable(b.AsPoolable());
    // If this were added, a would be called twice a frame and reach its third call in the second
    // frame.
    CoroutineHolder::HoldPoolable(a.AsPoolable());  // equal: not added again
    Engine::Get().RunFrames(5);
    EXPECT_EQ(a.count, 3) << "called on three frames, dropped on its false";
    EXPECT_EQ(b.count, 5);
    // Only the first three frames are compared. The last two add one "b" each, for eight entries
    // in all.
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(RoutineHost, AThrowingActionIsDroppedAndTheRestOfThePassStillRuns) {
    Action a{"a", &calls, 0, 1};
    Action b{"b", &calls};
    CoroutineHolder::HoldPoolable(a.AsPoolable());
    CoroutineHolder::HoldPoolable(b.AsPoolable());
    Engine::Get().RunFrames(2);
    // In the first frame a logs its name and throws, and b still runs; in the second only b is
    // left.
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(CoroutineHolder::enumerators.size(), 1u);
}

TEST_F(RoutineHost, ActionsAddedDuringAPassRunInThatPassAfterTheOthers) {
    Action late{"late", &calls};
    Action first{"first", &calls};
    Action second{"second", &calls};
    first.duringCall = [&] {
        // Registers on the first call only. The new action goes to the end of the list that is
        // being walked, so the same pass still reaches it.
        if (first.count == 1) CoroutineHolder::HoldPoolable(late.AsPoolable());
    };
    CoroutineHolder::HoldPoolable(first.AsPoolable());
    CoroutineHolder::HoldPoolable(second.AsPoolable());
    Engine::Get().RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "late"}));
}

TEST_F(RoutineHost, AFreshEqualDelegateReleasesTheRegisteredAction) {
    Action a{"a", &calls};
    CoroutineHolder::HoldPoolable(a.AsPoolable());
    // This delegate is not the one that was registered. It is matched by target and method, so
    // callers need not keep the original.
    EXPECT_TRUE(CoroutineHolder::ReleasePoolable(a.AsPoolable()));
    EXPECT_FALSE(CoroutineHolder::ReleasePoolable(a.AsPoolable()));
    Action other{"other", &calls};
    EXPECT_FALSE(CoroutineHolder::ReleasePoolable(other.AsPoolable())) << "same method, other target";
    Engine::Get().RunFrames(2);
    EXPECT_EQ(a.count, 0);
}

TEST_F(RoutineHost, OnlyTheFirstRegistrationStartsThePollingRoutine) {
    Action a{"a", &calls};
    Action b{"b", &calls};
    CoroutineHolder::HoldPoolable(a.AsPoolable());
    const size_t routines = Engine::Get().Routines().Count();
    // One routine walks the whole list, so the number of routines does not grow with the number of
    // actions.
    EXPECT_EQ(routines, 1u);
    CoroutineHolder::HoldPoolable(b.AsPoolable());
    EXPECT_EQ(Engine::Get().Routines().Count(), routines);
}

// What the second action ("b") of a pass over a, b, c, d does on its first call; later calls
// return true. Each letter is one action; "e" is registered only by b.
enum class Answer { True, False, Throw };

// Each character in these strings stands for one action, and the pass strings give the calls in
// order: "abd" means that c was not called.
struct PassCase {
    const char* name;
    const char* releases;    // released by b, in this order
    const char* registers;   // registered by b
    Answer answer;           // what b's first call ends with
    const char* firstPass;   // calls of the pass in which b acts
    const char* secondPass;  // calls of the next pass
};

class APassThatChangesTheList : public RoutineHost, public ::testing::WithParamInterface<PassCase> {};

TEST_P(APassThatChangesTheList, CallsEveryRemainingActionOnceAndRemovesOnlyTheFinishedOnes) {
    const PassCase& c = GetParam();
    std::map<char, std::unique_ptr<Action>> actions;
    std::vector<std::string> log;
    // All five exist from the start, each at a fixed heap address, but only a to d are registered
    // below. This leaves e for b to add.
    for (const char name : std::string("abcde"))
        actions[name] = std::make_unique<Action>(std::string(1, name), &log);
    Action& b = *actions['b'];
    b.returnFalseOnCall = c.answer == Answer::False ? 1 : 0;
    b.throwOnCall = c.answer == Answer::Throw ? 1 : 0;
    // The changes are made before b's answer is given, so the pass handles that answer on a list
    // that has already shifted.
    b.duringCall = [&] {
        if (b.count != 1) return;
        for (const char* r = c.releases; *r != '\0'; ++r)
            EXPECT_TRUE(CoroutineHolder::ReleasePoolable(actions[*r]->AsPoolable())) << *r;
        for (const char* n = c.registers; *n != '\0'; ++n)
            CoroutineHolder::HoldPoolable(actions[*n]->AsPoolable());
    };
    for (const char name : std::string("abcd"))
        CoroutineHolder::HoldPoolable(actions[name]->AsPoolable());
    // Joins the names logged since the last call and clears the log, so each pass is checked by
    // itself.
    auto calls = [&log] {
        std::string joined;
        for (const auto& name : log)
            joined += name;
        log.clear();
        return joined;
    };

    Engine::Get().RunFrame();
    EXPECT_EQ(calls(), c.firstPass);
    Engine::Get().RunFrame();
    EXPECT_EQ(calls(), c.secondPass);
}

// The cases catch removal by a stale position. When b, at index 1, releases a, the list becomes b,
// c, d and b moves to index 0. Its false must then remove b, giving "cd" next; removing index 1
// would drop c. Likewise, when b has released itself, its false must not remove c, which has taken
// its place.
INSTANTIATE_TEST_SUITE_P(
    Cases, APassThatChangesTheList,
    ::testing::Values(
        PassCase{"ReleasesItselfThenReturnsFalse", "b", "", Answer::False, "abcd", "acd"},
        PassCase{"ReleasesItselfThenReturnsTrue", "b", "", Answer::True, "abcd", "acd"},
        PassCase{"ReleasesItselfThenThrows", "b", "", Answer::Throw, "abcd", "acd"},
        PassCase{"ReleasesAnEarlierAction", "a", "", Answer::True, "abcd", "bcd"},
        PassCase{"ReleasesAnEarlierActionThenReturnsFalse", "a", "", Answer::False, "abcd", "cd"},
        PassCase{"ReleasesALaterAction", "c", "", Answer::True, "abd", "abd"},
        PassCase{"ReleasesALaterActionThenReturnsFalse", "c", "", Answer::False, "abd", "ad"},
        PassCase{"ReleasesTheNextThenItself", "cb", "", Answer::False, "abd", "ad"},
        PassCase{"RegistersANewAction", "", "e", Answer::True, "abcde", "abcde"},
        PassCase{"ReleasesItselfAndRegistersANewAction", "b", "e", Answer::False, "abcde", "acde"}),
    [](const ::testing::TestParamInfo<PassCase>& info) { return std::string(info.param.name); });

// An action bound to a component that a scene load destroys throws on its next call and is dropped.
struct PollingComponent : platform::Component {
    int polls = 0;
    // The count is at least 1 after the increment, so the answer is true and only the object's
    // destruction can end the polling.
    bool Poll() { return ++polls > 0; }
};

TEST_F(RoutineHost, AnActionWhoseObjectWasDestroyedIsDropped) {
    auto& component = platform::SceneObject::Create("scene thing").AddComponent<PollingComponent>();
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&PollingComponent::Poll>(&component));
    Engine::Get().RunFrame();
    EXPECT_EQ(component.polls, 1);
    // The reference to the component is dead after this, so the last check looks only at the list.
    Engine::Get().Scenes().UnloadAll();
    Engine::Get().RunFrame();
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

TEST_F(RoutineHost, RoutinesHeldOnTheHostSurviveASceneLoad) {
    int frames = 0;
    // The counter is a parameter, not a capture: a coroutine keeps its parameters in its own
    // frame, whereas captures stay in the lambda object.
    auto counter = [](int* n) -> platform::Routine {
        for (;;) {
            ++*n;
            co_await platform::NextFrame{};
        }
    };
    CoroutineHolder::HoldCoroutine(counter(&frames));
    Engine::Get().Scenes().UnloadAll();
    Engine::Get().RunFrames(2);
    // The routine runs up to its first wait as soon as it is held, which gives one, and the two
    // frames after the unload give two more.
    EXPECT_EQ(frames, 3);
}

TEST_F(RoutineHost, SteadyFramesAllocateNothing) {
    std::vector<std::unique_ptr<Action>> actions;
    for (int i = 0; i < 1000; ++i) {
        actions.push_back(std::make_unique<Action>("polled", &calls));
        CoroutineHolder::HoldPoolable(actions.back()->AsPoolable());
    }
    int frames = 0;
    int timed = 0;
    int opened = 0;
    auto everyFrame = [](int* n) -> platform::Routine {
        for (;;) {
            ++*n;
            co_await platform::NextFrame{};
        }
    };
    auto everyTenth = [](int* n) -> platform::Routine {
        for (;;) {
            // Half a frame short of ten frames at 60 a second, so the wait ends clearly on the
            // tenth frame and rounding can't shift it.
            co_await platform::Seconds{9.5f / 60.0f};
            ++*n;
        }
    };
    auto gated = [](const int* frame, int* n) -> platform::Routine {
        for (;;) {
            co_await platform::Until{[frame] { return *frame % 7 == 0; }};
            ++*n;
        }
    };
    CoroutineHolder::HoldCoroutine(everyFrame(&frames));
    CoroutineHolder::HoldCoroutine(everyTenth(&timed));
    CoroutineHolder::HoldCoroutine(gated(&frames, &opened));
    // Lets lists and buffers that grow on first use do so before the counting starts.
    Engine::Get().RunFrames(3);
    calls.clear();
    // Room for every name logged in the measured frames, so that the test's own log doesn't
    // allocate.
    calls.reserve(1000 * 100);

    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(100);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(calls.size(), 1000u * 100u);
    // One from the start of the routine, 3 from the frames before the measurement and 100 from the
    // measured ones.
    EXPECT_EQ(frames, 104);
    // A wait ends every tenth frame, and 103 frames hold ten such waits.
    EXPECT_EQ(timed, 10);
    // The frame counter goes up to 104 and passes 14 multiples of 7, from 7 to 98.
    EXPECT_GE(opened, 14);
}

}  // namespace
