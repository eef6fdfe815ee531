/*
 * Runs coroutine routines through the engine frame by frame and checks when they advance, end and
 * get destroyed. A routine started from a component runs up to its first wait during the start,
 * and the frames pumped afterwards poll that wait. Progress comes back through counters, a shared
 * step list and captured log lines. The parameterized suites make a condition end its own routine,
 * or make a routine throw, with a counting routine beside it to show that the rest of the pass
 * goes on.
 */
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

using platform::Engine;
using platform::Routine;
using platform::SceneObject;

namespace {

class Routines : public test::WorldTest {
  protected:
    void SetUp() override { host = &SceneObject::Create("host").AddComponent<Host>(); }

    // Adds nothing of its own to the component, but its type name matters: the throwing tests look
    // for "Host" in the logged line.
    struct Host : platform::Component {};
    Host* host = nullptr;
    std::vector<std::string> steps;
};

// Counts once during the start and once per resumed frame, giving 1 + n after n frames. The loop
// has no exit, so the routine lasts until something else stops or destroys it.
Routine Counter(std::vector<std::string>& steps, int* count) {
    steps.push_back("first");
    for (;;) {
        ++*count;
        co_await platform::NextFrame{};
    }
}

TEST_F(Routines, FirstStepRunsInsideTheStart) {
    int count = 0;
    const auto handle = host->StartRoutine(Counter(steps, &count));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(steps, std::vector<std::string>{"first"});
    EXPECT_TRUE(Engine::Get().Routines().IsRunning(handle));
    Engine::Get().RunFrames(3);
    EXPECT_EQ(count, 4);
}

TEST_F(Routines, StopWithTheirObjectWhenDestroyedOrDeactivated) {
    int destroyedCount = 0;
    int deactivatedCount = 0;
    SceneObject& other = SceneObject::Create("other");
    auto& otherHost = other.AddComponent<Host>();
    host->StartRoutine(Counter(steps, &destroyedCount));
    otherHost.StartRoutine(Counter(steps, &deactivatedCount));
    // The host pointer dangles from here on, so the rest of the test works through otherHost.
    platform::DestroyImmediate(&host->GetSceneObject());
    other.SetActive(false);
    Engine::Get().RunFrames(3);
    EXPECT_EQ(destroyedCount, 1);
    EXPECT_EQ(deactivatedCount, 1);
    // Deactivation removes the routine from the scheduler instead of pausing it, hence zero even
    // though the other object still exists.
    EXPECT_EQ(Engine::Get().Routines().Count(), 0u);
    other.SetActive(true);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(deactivatedCount, 1) << "a stopped routine does not come back with its object";
    EXPECT_FALSE(otherHost.StartRoutine(Counter(steps, &deactivatedCount)) == platform::RoutineHandle{});
}

Routine Waits(std::vector<std::string>& steps, bool& gate) {
    co_await platform::Seconds{0.05f};
    steps.push_back("seconds@" + std::to_string(Engine::Get().Clock().FrameCount()));
    co_await platform::Until{[&gate] { return gate; }};
    steps.push_back("until@" + std::to_string(Engine::Get().Clock().FrameCount()));
    co_await platform::While{[&gate] { return gate; }};
    steps.push_back("while@" + std::to_string(Engine::Get().Clock().FrameCount()));
}

TEST_F(Routines, SecondsUntilAndWhileResumeOnTheRightFrames) {
    // With this step and a reset clock, frame n runs at time 0.02 * n. The 0.05 second wait is
    // therefore still pending at frame 2 (0.04) and over at frame 3 (0.06).
    Engine::Get().Clock().SetFixedStep(0.02f);
    Engine::Get().Clock().Reset();
    bool gate = false;
    host->StartRoutine(Waits(steps, gate));
    Engine::Get().RunFrames(3);  // times 0, 0.02, 0.04: not yet 0.05
    EXPECT_TRUE(steps.empty());
    Engine::Get().RunFrame();  // time 0.06
    EXPECT_EQ(steps, std::vector<std::string>{"seconds@3"});
    // Frames 4 and 5 poll a closed gate. Frame 6 sees it open and passes Until, then stops at
    // While because the gate is still open; frame 7 sees it closed and finishes.
    Engine::Get().RunFrames(2);
    gate = true;
    Engine::Get().RunFrame();
    gate = false;
    Engine::Get().RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"seconds@3", "until@6", "while@7"}));
    // The clock belongs to the shared engine, so the step is put back; the checks above are
    // non-fatal and cannot skip this line.
    Engine::Get().Clock().SetFixedStep(platform::GameClock::kDefaultStep);
}

// Captures too large for std::function's inline buffer live on the heap with the condition.
Routine WaitOnNamedGate(std::vector<std::string>& steps, const int& frame, std::string name) {
    // Named first: see the note on temporaries in routine.h.
    const auto opened = [&frame, name] { return frame >= 2 && name.size() > 10; };
    // Begins when opened lets go at frame 2, holds through 3 and gives way at 4. Each poll reads
    // the lambda's own copy of the name, so captures released too early would be read after their
    // lifetime.
    const auto held = [&frame, name] { return frame < 4 && name.size() > 10; };
    co_await platform::Until{opened};
    co_await platform::While{held};
    steps.push_back(name);
}

TEST_F(Routines, ConditionsKeepTheirCapturesUntilTheyAreDone) {
    int frame = 0;
    host->StartRoutine(WaitOnNamedGate(steps, frame, "a gate with a long name"));
    for (; frame < 5; ++frame)
        Engine::Get().RunFrame();
    EXPECT_EQ(steps, std::vector<std::string>{"a gate with a long name"});
}

Routine Inner(std::vector<std::string>& steps) {
    steps.push_back("inner.first");
    co_await platform::NextFrame{};
    steps.push_back("inner.second");
}

Routine Outer(std::vector<std::string>& steps) {
    steps.push_back("outer.before");
    // Awaiting another routine runs it at once up to its first wait, and this body continues in
    // the same frame in which the inner one ends.
    co_await Inner(steps);
    steps.push_back("outer.after");
}

TEST_F(Routines, NestedRoutinesRunToTheirEndInPlace) {
    host->StartRoutine(Outer(steps));
    EXPECT_EQ(steps, (std::vector<std::string>{"outer.before", "inner.first"}));
    Engine::Get().RunFrame();
    EXPECT_EQ(steps,
              (std::vector<std::string>{"outer.before", "inner.first", "inner.second", "outer.after"}));
    EXPECT_EQ(Engine::Get().Routines().Count(), 0u);
}

Routine Thrower() {
    co_await platform::NextFrame{};
    throw std::runtime_error("boom");
}

// The handle comes in by pointer because it does not exist until StartRoutine returns. Waiting
// before the first use leaves the caller time to store it.
Routine SelfStopper(platform::Component* owner, platform::RoutineHandle* self, int* count) {
    for (;;) {
        co_await platform::NextFrame{};
        // StopRoutine returns into the coroutine that is being stopped, so the body runs on to its
        // next wait; after that it must not be resumed.
        if (++*count == 2) owner->StopRoutine(*self);
    }
}

TEST_F(Routines, AnExceptionEndsTheRoutineWithALogLineAndStoppingFromInsideIsSafe) {
    platform::log::Capture capture;
    host->StartRoutine(Thrower());
    int count = 0;
    platform::RoutineHandle self;
    self = host->StartRoutine(SelfStopper(host, &self, &count));
    Engine::Get().RunFrames(4);
    EXPECT_TRUE(capture.Contains("boom"));
    EXPECT_EQ(count, 2);
    EXPECT_EQ(Engine::Get().Routines().Count(), 0u);
}

// A local whose destruction shows that the routine's frame went away, exactly once.
struct FrameGuard {
    int* destroyed;
    ~FrameGuard() { ++*destroyed; }
};

enum class Wait { Until, While };

// The guard lives in the coroutine frame, so it counts a normal end as well as a frame destroyed
// while suspended. The resumed flag is set once the wait has let the body go on.
Routine AwaitCondition(Wait wait, std::function<bool()> condition, int* destroyed, bool* resumed) {
    FrameGuard guard{destroyed};
    if (wait == Wait::Until) {
        co_await platform::Until{std::move(condition)};
    } else {
        co_await platform::While{std::move(condition)};
    }
    *resumed = true;
}

// How a condition ends the routine that is asking it.
enum class EndBy { StopRoutine, StopAllRoutines, DeactivateObject, DestroyObjectNow, DestroyComponentNow };

struct ConditionCase {
    const char* name;
    Wait wait;
    EndBy endBy;
};

class ConditionEndsItsOwnRoutine : public Routines, public ::testing::WithParamInterface<ConditionCase> {
  protected:
    // Runs inside the condition, thus while the scheduler is still polling the routine being
    // ended. After DestroyObjectNow and DestroyComponentNow the host pointer dangles and must not
    // be used again.
    void EndOwnRoutine() {
        switch (GetParam().endBy) {
            case EndBy::StopRoutine:
                host->StopRoutine(self);
                break;
            case EndBy::StopAllRoutines:
                host->StopAllRoutines();
                break;
            case EndBy::DeactivateObject:
                host->GetSceneObject().SetActive(false);
                break;
            case EndBy::DestroyObjectNow:
                platform::DestroyImmediate(&host->GetSceneObject());
                break;
            case EndBy::DestroyComponentNow:
                platform::DestroyImmediate(host);
                break;
        }
    }
    // Assigned after StartRoutine returns, so the condition must not be asked during the start;
    // otherwise the StopRoutine case would pass an empty handle.
    platform::RoutineHandle self;
};

TEST_P(ConditionEndsItsOwnRoutine, TheRoutineEndsCleanlyAndThePassGoesOn) {
    const ConditionCase& c = GetParam();
    int destroyed = 0;
    bool resumed = false;
    int conditionCalls = 0;
    // Long enough to live on the heap: reading it after the stop shows whether the running
    // condition was destroyed under its own call.
    const std::string label = "a condition that ends its own routine";
    // This answer would end the wait: true for Until, false for While. With the opposite one the
    // body would stay suspended anyway and the resumed check would prove nothing.
    const bool answerThatResumes = c.wait == Wait::Until;
    auto condition = [this, label, answerThatResumes, &conditionCalls] {
        ++conditionCalls;
        EndOwnRoutine();
        return label.size() > 1 ? answerThatResumes : !answerThatResumes;
    };
    self = host->StartRoutine(AwaitCondition(c.wait, condition, &destroyed, &resumed));
    ASSERT_TRUE(self);
    int bystander = 0;
    // The bystander sits on an object of its own, out of reach of whatever ends the host, and
    // starts second so that its turn follows the condition's.
    auto& other = SceneObject::Create("other").AddComponent<Host>();
    other.StartRoutine(Counter(steps, &bystander));

    Engine::Get().RunFrame();
    EXPECT_EQ(conditionCalls, 1);
    EXPECT_FALSE(resumed) << "a stopped routine never runs past its wait";
    EXPECT_EQ(destroyed, 1) << "the routine's frame is destroyed once";
    EXPECT_FALSE(Engine::Get().Routines().IsRunning(self));
    EXPECT_EQ(bystander, 2) << "the routine started after it resumed in the same pass";
    Engine::Get().RunFrames(2);
    EXPECT_EQ(conditionCalls, 1);
    EXPECT_EQ(bystander, 4);
    EXPECT_EQ(Engine::Get().Routines().Count(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionEndsItsOwnRoutine,
    ::testing::Values(ConditionCase{"UntilStopsItsRoutine", Wait::Until, EndBy::StopRoutine},
                      ConditionCase{"WhileStopsItsRoutine", Wait::While, EndBy::StopRoutine},
                      ConditionCase{"UntilStopsAllOfItsOwnersRoutines", Wait::Until, EndBy::StopAllRoutines},
                      ConditionCase{"UntilDeactivatesItsOwner", Wait::Until, EndBy::DeactivateObject},
                      ConditionCase{"WhileDeactivatesItsOwner", Wait::While, EndBy::DeactivateObject},
                      ConditionCase{"UntilDestroysItsOwnersObject", Wait::Until, EndBy::DestroyObjectNow},
                      ConditionCase{"WhileDestroysItsOwnersObject", Wait::While, EndBy::DestroyObjectNow},
                      ConditionCase{"UntilDestroysItsOwner", Wait::Until, EndBy::DestroyComponentNow},
                      ConditionCase{"WhileDestroysItsOwner", Wait::While, EndBy::DestroyComponentNow}),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return std::string(info.param.name); });

// Where a routine throws.
enum class ThrowIn { FirstStep, BodyAfterNextFrame, UntilCondition, WhileCondition, NestedRoutine };

Routine ThrowingInner(int* destroyed) {
    FrameGuard guard{destroyed};
    co_await platform::NextFrame{};
    throw std::runtime_error("inner step failed");
}

Routine ThrowsIn(ThrowIn where, int* destroyed, bool* resumed) {
    FrameGuard guard{destroyed};
    // The return type is spelled out because a lambda that only throws would deduce void and could
    // not serve as a condition.
    auto fail = []() -> bool { throw std::runtime_error("condition failed"); };
    switch (where) {
        case ThrowIn::FirstStep:
            throw std::runtime_error("first step failed");
        case ThrowIn::BodyAfterNextFrame:
            co_await platform::NextFrame{};
            throw std::runtime_error("step failed");
        case ThrowIn::UntilCondition:
            co_await platform::Until{fail};
            break;
        case ThrowIn::WhileCondition:
            co_await platform::While{fail};
            break;
        case ThrowIn::NestedRoutine:
            // The inner exception has to come out of this co_await and unwind this frame too; if
            // it were swallowed, resumed would become true.
            co_await ThrowingInner(destroyed);
            break;
    }
    *resumed = true;
}

struct ThrowCase {
    const char* name;
    ThrowIn where;
    const char* message;
    int framesDestroyed;  // coroutine frames that go away with the routine
};

class AThrowingStep : public Routines, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(AThrowingStep, IsLoggedWithClassAndObjectPathAndEndsOnlyItsRoutine) {
    const ThrowCase& c = GetParam();
    SceneObject& parent = SceneObject::Create("parent");
    host->GetSceneObject().SetParent(&parent);
    platform::log::Capture capture;
    int destroyed = 0;
    bool resumed = false;
    // Nothing here catches, so for FirstStep the start itself must absorb the exception and
    // return.
    host->StartRoutine(ThrowsIn(c.where, &destroyed, &resumed));
    int bystander = 0;
    host->StartRoutine(Counter(steps, &bystander));
    // The first frame triggers the throws that did not happen during the start; the second would
    // show a repeated throw as an extra log line.
    Engine::Get().RunFrames(2);

    EXPECT_FALSE(resumed);
    EXPECT_EQ(destroyed, c.framesDestroyed);
    EXPECT_EQ(bystander, 3) << "the other routine of the same component goes on";
    ASSERT_EQ(capture.Lines().size(), 1u);
    const std::string& line = capture.Lines()[0];
    // The capital letter sets the class name apart from the object's lowercase name in the path.
    EXPECT_NE(line.find("Host"), std::string::npos) << line;
    EXPECT_NE(line.find("'parent/host'"), std::string::npos) << line;
    EXPECT_NE(line.find(c.message), std::string::npos) << line;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AThrowingStep,
    ::testing::Values(ThrowCase{"FirstStep", ThrowIn::FirstStep, "first step failed", 1},
                      ThrowCase{"LaterStep", ThrowIn::BodyAfterNextFrame, "step failed", 1},
                      ThrowCase{"UntilCondition", ThrowIn::UntilCondition, "condition failed", 1},
                      ThrowCase{"WhileCondition", ThrowIn::WhileCondition, "condition failed", 1},
                      ThrowCase{"NestedRoutine", ThrowIn::NestedRoutine, "inner step failed", 2}),
    [](const ::testing::TestParamInfo<ThrowCase>& info) { return std::string(info.param.name); });

}  // namespace
