#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "runtime/mono_singleton.h"
#include "runtime/singleton.h"

using platform::Engine;
using platform::SceneObject;

namespace {

struct Counts {
    int init = 0;
    int deinit = 0;
};
Counts g_counts;

class Manager : public Orvelle::Tools::MonoSingleton<Manager> {
  public:
    std::string_view TypeName() const override { return "Tests.Manager"; }

  protected:
    void Init() override { ++g_counts.init; }
    void Deinit() override { ++g_counts.deinit; }
};

class SingleInstance : public ::testing::Test {
  protected:
    void SetUp() override {
        Engine::Get().Reset();
        g_counts = {};
    }
    void TearDown() override { Engine::Get().Reset(); }
};

TEST_F(SingleInstance, TheFirstClaimedGetsInitAndADuplicateGetsDeinitOnItsFirstFrame) {
    Manager& first = SceneObject::Create("a").AddComponent<Manager>();
    Manager& second = SceneObject::Create("b").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(g_counts.init, 1);
    Engine::Get().RunFrame();
    EXPECT_EQ(g_counts.init, 1) << "the claimed one sees itself claimed on its first frame";
    EXPECT_EQ(g_counts.deinit, 1) << "the duplicate";
    EXPECT_EQ(Manager::Instance(), &first);
    (void)second;
}

TEST_F(SingleInstance, AComponentClaimsItselfOnItsFirstFrame) {
    Manager& only = SceneObject::Create("a").AddComponent<Manager>();
    Engine::Get().RunFrame();
    EXPECT_EQ(g_counts.init, 1);
    EXPECT_EQ(Manager::Instance(), &only);
    EXPECT_EQ(g_counts.init, 1);
}

TEST_F(SingleInstance, DestroyingTheClaimedInstanceClearsTheClaim) {
    Manager& first = SceneObject::Create("a").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    Manager& spare = SceneObject::Create("b").AddComponent<Manager>();
    platform::DestroyImmediate(&first.GetSceneObject());
    EXPECT_EQ(g_counts.deinit, 1);
    EXPECT_EQ(Manager::Instance(), &spare) << "the next read finds another live one";
    EXPECT_EQ(g_counts.init, 2);
}

TEST_F(SingleInstance, AfterQuitNothingIsMade) {
    Manager* made = Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject().Name(), "[SINGLETON]Tests.Manager");
    Engine::Get().Quit();
    platform::DestroyImmediate(&made->GetSceneObject());
    const size_t roots = Engine::Get().Scenes().ActiveScene().RootCount();
    EXPECT_EQ(Manager::Instance(), nullptr);
    EXPECT_EQ(Engine::Get().Scenes().ActiveScene().RootCount(), roots);
}

struct Registry : Orvelle::Tools::Singleton<Registry> {
    int inits = 0;
    void Init() override { ++inits; }
};

TEST_F(SingleInstance, APlainSingletonIsMadeOnceAndInitEveryRead) {
    Registry* a = Registry::Instance();
    Registry* b = Registry::Instance();
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->inits, 2);
}

}  // namespace
