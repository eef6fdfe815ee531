#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/routine.h"
#include "platform/core/scene_object.h"

using platform::Engine;
using platform::Routine;
using platform::SceneObject;

namespace {

class Routines : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().Reset();
        host = &SceneObject::Create("host").AddComponent<Host>();
    }
    void TearDown() override { Engine::Get().Reset(); }

    struct Host : platform::Component {};
    Host* host = nullptr;
    std::vector<std::string> steps;
};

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
    platform::DestroyImmediate(&host->GetSceneObject());
    other.SetActive(false);
    Engine::Get().RunFrames(3);
    EXPECT_EQ(destroyedCount, 1);
    EXPECT_EQ(deactivatedCount, 1);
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
    Engine::Get().Clock().SetFixedStep(0.02f);
    Engine::Get().Clock().Reset();
    bool gate = false;
    host->StartRoutine(Waits(steps, gate));
    Engine::Get().RunFrames(3);  // times 0, 0.02, 0.04: not yet 0.05
    EXPECT_TRUE(steps.empty());
    Engine::Get().RunFrame();  // time 0.06
    EXPECT_EQ(steps, std::vector<std::string>{"seconds@3"});
    Engine::Get().RunFrames(2);
    gate = true;
    Engine::Get().RunFrame();
    gate = false;
    Engine::Get().RunFrame();
    EXPECT_EQ(steps, (std::vector<std::string>{"seconds@3", "until@6", "while@7"}));
    Engine::Get().Clock().SetFixedStep(platform::GameClock::kDefaultStep);
}

Routine Inner(std::vector<std::string>& steps) {
    steps.push_back("inner.first");
    co_await platform::NextFrame{};
    steps.push_back("inner.second");
}

Routine Outer(std::vector<std::string>& steps) {
    steps.push_back("outer.before");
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

Routine SelfStopper(platform::Component* owner, platform::RoutineHandle* self, int* count) {
    for (;;) {
        co_await platform::NextFrame{};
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

}  // namespace
