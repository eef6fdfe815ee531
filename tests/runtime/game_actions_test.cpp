#include <gtest/gtest.h>

#include <any>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/frame_service.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "runtime/game_actions.h"
#include "world_test.h"

using Orvelle::Tools::CoroutineHolder;
using Orvelle::Tools::GameActions;
using platform::Engine;
using platform::SceneObject;

namespace {

struct Marker : platform::Component {
    explicit Marker(int id = 0) : id(id) {}
    int id;
};
struct Other : platform::Component {};

class GameActionsTest : public test::WorldTest {
  protected:
    std::vector<std::string> calls;
    GameActions::Callback Log(std::string what) {
        return [this, what] { calls.push_back(what); };
    }
};

TEST_F(GameActionsTest, WaitsCallBackAtTheirPlaceInTheFrame) {
    struct Drawing : platform::FrameService {
        explicit Drawing(std::vector<std::string>& calls) : calls(calls) {}
        void RunStep() override { calls.push_back("draw"); }
        std::vector<std::string>& calls;
    } drawing(calls);
    Engine::Get().AddService(platform::FrameStep::Drawing, drawing);
    bool ready = false;
    CoroutineHolder::HoldCoroutine(GameActions::WaitEndOfFrame(Log("end of frame")));
    CoroutineHolder::HoldCoroutine(GameActions::WaitNull(Log("next frame")));
    CoroutineHolder::HoldCoroutine(GameActions::WaitUntil([&ready] { return ready; }, Log("ready")));
    CoroutineHolder::HoldCoroutine(
        GameActions::WaitUntil([&ready] { return ready; },
                               [this](const std::vector<std::any>& datas) {
                                   calls.push_back("ready with " + std::any_cast<std::string>(datas.at(0)));
                               },
                               {std::any(std::string("data"))}));
    CoroutineHolder::HoldCoroutine(GameActions::WaitNull(nullptr));  // a missing callback is skipped
    Engine::Get().RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"next frame", "draw", "end of frame"}));
    calls.clear();
    ready = true;
    Engine::Get().RunFrame();
    EXPECT_EQ(calls, (std::vector<std::string>{"ready", "ready with data", "draw"}));
    Engine::Get().RemoveService(drawing);
}

TEST_F(GameActionsTest, ATimerFiresOnTheFirstFrameItsTimeHasPassedAndNeverOnAPausedClock) {
    platform::GameClock& clock = Engine::Get().Clock();
    clock.SetFixedStep(0.25f);
    const float started = clock.Time();
    float firedAt = -1.0f;
    CoroutineHolder::HoldCoroutine(GameActions::Timer(2.0f, [&] { firedAt = clock.Time(); }));
    for (int frame = 0; frame < 20 && firedAt < 0.0f; ++frame)
        Engine::Get().RunFrame();
    EXPECT_FLOAT_EQ(firedAt - started, 2.0f);

    clock.SetTimeScale(0.0f);
    bool fired = false;
    CoroutineHolder::HoldCoroutine(GameActions::Timer(
        0.5f, [&](const std::vector<std::any>& datas) { fired = datas.size() == 1; }, {1}));
    Engine::Get().RunFrames(50);
    EXPECT_FALSE(fired);
    clock.SetTimeScale(1.0f);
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
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, [](Marker* m) { return m->id > 2; })->id, 3);
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, "question", false)->id, 2);
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(&root, "question", true), nullptr);
    EXPECT_NE(GameActions::GetComponentHierarchy<Other>(&root, "other question", false), nullptr);
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root)), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(
        ids(GameActions::GetComponentsHierarchy<Marker>(&root, [](Marker* m) { return m->id % 2 == 0; })),
        (std::vector<int>{2, 4}));
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root, "QUESTION", false)),
              (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(ids(GameActions::GetComponentsHierarchy<Marker>(&root, "question", true)),
              (std::vector<int>{3, 4}));
    EXPECT_EQ(GameActions::GetComponentHierarchy<Marker>(nullptr), nullptr);

    Marker* first = root.GetComponent<Marker>();
    const platform::Ref<Marker> handle(first);
    EXPECT_FALSE(GameActions::IsNull(first));
    platform::Destroy(first);
    Engine::Get().RunFrame();
    EXPECT_TRUE(GameActions::IsNull(handle.Get())) << "a destroyed component counts as nothing";
}

}  // namespace
