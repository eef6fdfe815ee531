#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"

using Orvelle::Tools::CoroutineHolder;
using platform::Engine;

namespace {

// A plain object whose method is registered as a pollable action.
struct Action {
    Action(std::string n, std::vector<std::string>* c, int falseOn = 0, int throwOn = 0)
        : name(std::move(n)), calls(c), returnFalseOnCall(falseOn), throwOnCall(throwOn) {}
    std::string name;
    std::vector<std::string>* calls;
    int returnFalseOnCall;  // 0: never
    int throwOnCall;        // 0: never
    int count = 0;
    std::function<void()> duringCall;

    bool Poll() {
        ++count;
        calls->push_back(name);
        if (duringCall) duringCall();
        if (count == throwOnCall) throw std::runtime_error("poll failed");
        return count != returnFalseOnCall;
    }
    CoroutineHolder::Poolable AsPoolable() { return CoroutineHolder::Poolable::Bind<&Action::Poll>(this); }
};

class RoutineHost : public ::testing::Test {
  protected:
    void SetUp() override { Engine::Get().Reset(); }
    void TearDown() override { Engine::Get().Reset(); }
    std::vector<std::string> calls;
};

TEST_F(RoutineHost, TheHostIsMadeOnFirstUseNamedAfterItsTypeAndSurvivesSceneLoads) {
    CoroutineHolder* host = CoroutineHolder::Instance();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetSceneObject().Name(), "[SINGLETON]Orvelle.Tools.CoroutineHolder");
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
    CoroutineHolder::HoldPoolable(a.AsPoolable());  // equal: not added again
    Engine::Get().RunFrames(5);
    EXPECT_EQ(a.count, 3) << "called on three frames, dropped on its false";
    EXPECT_EQ(b.count, 5);
    EXPECT_EQ(std::vector<std::string>(calls.begin(), calls.begin() + 6),
              (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(RoutineHost, AThrowingActionIsDroppedAndTheRestOfThePassStillRuns) {
    Action a{"a", &calls, 0, 1};
    Action b{"b", &calls};
    CoroutineHolder::HoldPoolable(a.AsPoolable());
    CoroutineHolder::HoldPoolable(b.AsPoolable());
    Engine::Get().RunFrames(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(CoroutineHolder::enumerators.size(), 1u);
}

TEST_F(RoutineHost, ActionsAddedDuringAPassRunInThatPassAfterTheOthers) {
    Action late{"late", &calls};
    Action first{"first", &calls};
    Action second{"second", &calls};
    first.duringCall = [&] {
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
    EXPECT_EQ(routines, 1u);
    CoroutineHolder::HoldPoolable(b.AsPoolable());
    EXPECT_EQ(Engine::Get().Routines().Count(), routines);
}

// An action bound to a component that a scene load destroys throws on its next call and is dropped.
struct PollingComponent : platform::Component {
    int polls = 0;
    bool Poll() { return ++polls > 0; }
};

TEST_F(RoutineHost, AnActionWhoseObjectWasDestroyedIsDropped) {
    auto& component = platform::SceneObject::Create("scene thing").AddComponent<PollingComponent>();
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&PollingComponent::Poll>(&component));
    Engine::Get().RunFrame();
    EXPECT_EQ(component.polls, 1);
    Engine::Get().Scenes().UnloadAll();
    Engine::Get().RunFrame();
    EXPECT_TRUE(CoroutineHolder::enumerators.empty());
}

TEST_F(RoutineHost, RoutinesHeldOnTheHostSurviveASceneLoad) {
    int frames = 0;
    auto counter = [](int* n) -> platform::Routine {
        for (;;) {
            ++*n;
            co_await platform::NextFrame{};
        }
    };
    CoroutineHolder::HoldCoroutine(counter(&frames));
    Engine::Get().Scenes().UnloadAll();
    Engine::Get().RunFrames(2);
    EXPECT_EQ(frames, 3);
}

}  // namespace
