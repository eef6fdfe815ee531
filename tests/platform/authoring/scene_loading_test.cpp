/*
 * Tests loading authored scenes, immediately or across frames, and what this does to scenes
 * already loaded. LoadScene returns a finished scene or null. LoadSceneAsync returns an operation
 * whose scene is listed at once but stays empty until a later frame activates it. A single load
 * replaces the loaded scenes, an additive one joins them, and objects passed to KeepAcrossLoads
 * outlive the replacement. The order of teardown and creation is read from the shared Journal(),
 * and two small components look at or start operations from inside a frame.
 */
#include <gtest/gtest.h>

#include "authoring_fixture.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

using namespace authoring_test;
using platform::Engine;
using platform::LoadSceneMode;
using platform::Scene;
using platform::SceneLoading;
using platform::SceneObject;

namespace {

using SceneLoadingTest = AuthoringTest;

// One root with one gadget. The gadget's journal entries begin with rootName, which tells the
// scenes apart later.
std::string OneGadgetScene(const std::string& rootName) {
    return R"({"roots": [{"name": ")" + rootName + R"(", "components": [{"type": "Test.Gadget"}]}]})";
}

// Lists names in load order. Scenes still waiting for activation are included, and a scene loaded
// twice appears twice.
std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    auto& scenes = Engine::Get().Scenes();
    for (size_t i = 0; i < scenes.LoadedSceneCount(); ++i)
        names.push_back(scenes.LoadedScene(i).Name());
    return names;
}

// Records, at frame steps 3 and 6, whether an operation is done.
class Watcher : public platform::Component {
  public:
    // Set by the test once the component has started; while it is null, Record adds nothing.
    std::shared_ptr<platform::SceneLoadOperation> operation;
    std::vector<std::string> seen;

  protected:
    void OnFrame() override { Record("frame"); }
    void OnAfterFrame() override { Record("after"); }

  private:
    // Pairs the step with the state, as in "frame:loading". If the next entry of the same frame is
    // "after:done", the load was activated between steps 3 and 6.
    void Record(const char* step) {
        if (operation) seen.push_back(std::string(step) + (operation->IsDone() ? ":done" : ":loading"));
    }
};

// Asks for a load from inside a frame (step 3), once.
class Requester : public platform::Component {
  public:
    std::shared_ptr<platform::SceneLoadOperation> operation;

  protected:
    void OnFrame() override {
        // The null check limits this to one request; without it each frame would queue another B.
        if (!operation) operation = SceneLoading::LoadSceneAsync("B", LoadSceneMode::Additive);
    }
};

TEST_F(SceneLoadingTest, AuthoredScenesAreListedByFileStem) {
    content.Write("scenes/Level2.scene", OneGadgetScene("x"));
    content.Write("scenes/Bedroom.scene", OneGadgetScene("x"));
    content.Write("scenes/readme.txt", "");
    // Level2 was written first but comes second, as the names are sorted.
    EXPECT_EQ(SceneLoading::SceneNames(), (std::vector<std::string>{"Bedroom", "Level2"}));
    EXPECT_TRUE(SceneLoading::SceneExists("Bedroom"));
    EXPECT_FALSE(SceneLoading::SceneExists("readme"));
    // The path would lead to a real file, but a scene is known by its stem and not by a path.
    EXPECT_FALSE(SceneLoading::SceneExists("../scenes/Bedroom"));
}

TEST_F(SceneLoadingTest, SingleLoadsReplaceTheLoadedScenesAndKeptObjectsStay) {
    content.Write("scenes/A.scene", OneGadgetScene("InA"));
    content.Write("scenes/B.scene", OneGadgetScene("InB"));
    SceneObject& kept = SceneObject::Create("Kept");
    kept.AddComponent<Gadget>();
    Engine::Get().Scenes().KeepAcrossLoads(kept);
    // If the load destroyed the object, the plain reference kept would dangle, whereas the Ref can
    // still be asked.
    platform::Ref<SceneObject> keptRef(&kept);

    Scene* a = SceneLoading::LoadScene("A");
    ASSERT_NE(a, nullptr);
    // Copied out as a number because the scene behind a is replaced by the last load, after which
    // a must not be used. The hash identifies one loaded instance, so loading A again gives a
    // different one.
    const int firstA = a->GetHashCode();
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"A"});
    EXPECT_EQ(&Engine::Get().Scenes().ActiveScene(), a);
    EXPECT_TRUE(a->IsLoaded());

    Scene* b = SceneLoading::LoadScene("B", LoadSceneMode::Additive);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(&Engine::Get().Scenes().ActiveScene(), a);  // an added scene does not become active
    EXPECT_NE(b->GetHashCode(), firstA);

    Journal().clear();
    Scene* again = SceneLoading::LoadScene("A");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"A"});
    EXPECT_NE(again->GetHashCode(), firstA);
    // The old scenes are torn down in load order before the new contents are created. The kept
    // object's gadget has no entry because the load spares it.
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"InA.destroy", "InB.destroy", "InA.create", "InA.enable"}));
    EXPECT_FALSE(keptRef.IsNull());
}

TEST_F(SceneLoadingTest, AnAsynchronousLoadCompletesAtStepFiveOfTheNextFrame) {
    content.Write("scenes/A.scene", OneGadgetScene("InA"));
    content.Write("scenes/B.scene", OneGadgetScene("InB"));
    Scene* a = SceneLoading::LoadScene("A");
    ASSERT_NE(a, nullptr);
    Watcher& watcher = SceneObject::Create("Watch").AddComponent<Watcher>();
    // Otherwise replacing A would destroy the watcher before it could record its second step.
    Engine::Get().Scenes().KeepAcrossLoads(watcher.GetSceneObject());
    Engine::Get().RunFrame();  // the watcher starts
    Journal().clear();

    // Asked between frames: it activates in the very next frame.
    watcher.operation = SceneLoading::LoadSceneAsync("B");
    auto& op = *watcher.operation;
    EXPECT_FALSE(op.IsDone());
    EXPECT_FLOAT_EQ(op.Progress(), 0.9f);
    // The scene can be reached before its contents exist: it has no roots and is not loaded, while
    // A's objects remain untouched.
    ASSERT_NE(op.GetScene(), nullptr);
    EXPECT_FALSE(op.GetScene()->IsLoaded());
    EXPECT_EQ(op.GetScene()->RootCount(), 0u);
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"A", "B"}));
    EXPECT_TRUE(Journal().empty());
    // Compared after activation, to show that the operation fills the scene it already gave out
    // and does not swap in another.
    const int hash = op.GetScene()->GetHashCode();

    Engine::Get().RunFrame();
    EXPECT_EQ(watcher.seen, (std::vector<std::string>{"frame:loading", "after:done"}));
    EXPECT_TRUE(op.IsDone());
    EXPECT_FALSE(op.Failed());
    EXPECT_FLOAT_EQ(op.Progress(), 1.0f);
    ASSERT_NE(op.GetScene(), nullptr);
    EXPECT_TRUE(op.GetScene()->IsLoaded());
    EXPECT_EQ(op.GetScene()->GetHashCode(), hash);
    EXPECT_EQ(LoadedNames(), std::vector<std::string>{"B"});
    EXPECT_EQ(&Engine::Get().Scenes().ActiveScene(), op.GetScene());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"InA.destroy", "InB.create", "InB.enable"}));

    // Asked inside a frame: it waits for the next one.
    Requester& requester = SceneObject::Create("Ask").AddComponent<Requester>();
    Engine::Get().RunFrame();  // it starts and asks at step 3
    ASSERT_NE(requester.operation, nullptr);
    EXPECT_FALSE(requester.operation->IsDone());
    // The request was made at step 3, before step 5 of the same frame, and is still pending after
    // that frame. Activation therefore passes over loads asked for in the current frame.
    EXPECT_EQ(SceneLoading::PendingCount(), 1u);
    Engine::Get().RunFrame();
    EXPECT_TRUE(requester.operation->IsDone());
    // Adding a scene that is already loaded gives a second instance under the same name, so a name
    // does not identify a loaded scene.
    EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"B", "B"}));

    // A world reset ends the loads still waiting.
    auto dropped = SceneLoading::LoadSceneAsync("A");
    Engine::Get().Reset();
    // The caller shares ownership, so the operation survives the reset. IsDone() alone does not
    // mean success; Failed() tells the two apart.
    EXPECT_TRUE(dropped->IsDone());
    EXPECT_TRUE(dropped->Failed());
    EXPECT_EQ(SceneLoading::PendingCount(), 0u);
}

TEST_F(SceneLoadingTest, AMissingOrBadSceneMakesNoSceneAndSaysWhy) {
    content.Write(
        "scenes/Bad.scene",
        R"({"roots": [{"name": "R", "components": [{"type": "Test.Gadget", "fields": {"count": "x"}}]}]})");
    platform::log::Capture log;
    auto missing = SceneLoading::LoadSceneAsync("Nowhere");
    // A missing file is noticed during the call, so the operation comes back already finished,
    // without waiting for a frame.
    EXPECT_TRUE(missing->IsDone());
    EXPECT_TRUE(missing->Failed());
    EXPECT_EQ(missing->GetScene(), nullptr);
    EXPECT_EQ(SceneLoading::LoadScene("Bad"), nullptr);
    EXPECT_EQ(Engine::Get().Scenes().LoadedSceneCount(), 0u);
    // The lines stand in call order. In R/[Test.Gadget].count the path leads from the root object
    // through the component to the field.
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "content/scenes/Nowhere.scene: no scene named 'Nowhere'",
                               "content/scenes/Bad.scene: R/[Test.Gadget].count: expected an int, got 'x'"}));
}

}  // namespace
