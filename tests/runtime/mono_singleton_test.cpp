/*
 * Checks how single-instance types come to exist, when their hooks run and when no instance is
 * made. The component's hooks add to one shared counter that the fixture zeroes before each test,
 * so the numbers checked belong to that test alone. Tests claim an instance by reading Instance()
 * or by running a frame, then compare counts and pointers. The parameterised test reads a type
 * twice, during a world reset or after a quit, and expects null both times, no new object and a
 * single log line.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "runtime/mono_singleton.h"
#include "runtime/singleton.h"
#include "world_test.h"

using platform::Engine;
using platform::SceneObject;

namespace {

struct Counts {
    int init = 0;
    int deinit = 0;
};
// Kept outside the component, because the tests read the counts after some of the components have
// been destroyed.
Counts g_counts;

class Manager : public Orvelle::Tools::MonoSingleton<Manager> {
  public:
    std::string_view TypeName() const override { return "Tests.Manager"; }

  protected:
    void Init() override { ++g_counts.init; }
    void Deinit() override { ++g_counts.deinit; }
};

class SingleInstance : public test::WorldTest {
  protected:
    void SetUp() override { g_counts = {}; }
};

TEST_F(SingleInstance, TheFirstClaimedGetsInitAndADuplicateGetsDeinitOnItsFirstFrame) {
    Manager& first = SceneObject::Create("a").AddComponent<Manager>();
    // No frame runs between adding the two components and the read below, so that read settles
    // which one is claimed.
    Manager& second = SceneObject::Create("b").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    EXPECT_EQ(g_counts.init, 1);
    // On this frame the duplicate finds another one claimed: deinit goes from 0 to 1 while init
    // stays at 1.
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
    // The read in between found the claim already made, so it did not run Init a second time.
    EXPECT_EQ(g_counts.init, 1);
}

TEST_F(SingleInstance, DestroyingTheClaimedInstanceClearsTheClaim) {
    Manager& first = SceneObject::Create("a").AddComponent<Manager>();
    EXPECT_EQ(Manager::Instance(), &first);
    // Added after the claim and given no frame, so it has not yet been turned away as a duplicate
    // when the first one is destroyed.
    Manager& spare = SceneObject::Create("b").AddComponent<Manager>();
    platform::DestroyImmediate(&first.GetSceneObject());
    EXPECT_EQ(g_counts.deinit, 1);
    EXPECT_EQ(Manager::Instance(), &spare) << "the next read finds another live one";
    // One Init for each claim: the first read made it 1, and the read that picked the spare made
    // it 2.
    EXPECT_EQ(g_counts.init, 2);
}

TEST_F(SingleInstance, AfterQuitNothingIsMade) {
    // The scene holds no Manager here, so the read makes an object itself, named with a prefix
    // followed by TypeName().
    Manager* made = Manager::Instance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetSceneObject().Name(), "[SINGLETON]Tests.Manager");
    Engine::Get().Quit();
    platform::DestroyImmediate(&made->GetSceneObject());
    // Counted after the old object is gone, so an equal count below shows that the refused read
    // added no root object.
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
    // The same object came back twice, yet Init ran on both reads, unlike the component version,
    // which runs it once per claim. An Init of such a type must therefore bear being repeated.
    EXPECT_EQ(a->inits, 2);
}

// While the world resets, and once the app quits, a single-instance type with no live instance
// makes none: a late reader gets nullptr, nothing is added to the world, and the log says so once.
class Latecomer : public Orvelle::Tools::MonoSingleton<Latecomer> {};
struct LateRegistry : Orvelle::Tools::Singleton<LateRegistry> {};

// Gives a test a way to run code in the middle of a reset, when its object is being destroyed. The
// function must be set before that, since calling an empty std::function throws.
struct Asker : platform::Component {
    std::function<void()> ask;

  protected:
    void OnDestroy() override { ask(); }
};

struct RefusalCase {
    const char* name;
    bool duringReset;  // else after quit
    bool (*made)();    // reads Instance(): whether one came back
};

bool MonoMade() { return Latecomer::Instance() != nullptr; }
bool PlainMade() { return LateRegistry::Instance() != nullptr; }

class NoNewInstance : public SingleInstance, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(NoNewInstance, WhileTheWorldShutsDown) {
    const RefusalCase& c = GetParam();
    platform::log::Capture capture;
    std::vector<bool> answers;
    // Taken before the asker exists. The reset destroys the asker, so the count can only match
    // afterwards if the reads made nothing.
    const size_t objects = platform::LiveObjectCount();
    if (c.duringReset) {
        // The locals are captured by reference, which holds because Reset runs the callback before
        // this function returns. Two reads are made so that a message logged once can be told from
        // one logged per read.
        SceneObject::Create("asker").AddComponent<Asker>().ask = [&] { answers = {c.made(), c.made()}; };
        Engine::Get().Reset();
    } else {
        Engine::Get().Quit();
        answers = {c.made(), c.made()};
    }
    EXPECT_EQ(answers, (std::vector<bool>{false, false}));
    EXPECT_EQ(platform::LiveObjectCount(), objects) << "nothing was made";
    size_t said = 0;
    for (const auto& line : capture.Lines())
        said += line.find("is made while the app quits or the world resets") != std::string::npos;
    EXPECT_EQ(said, 1u);
    // Ends the quit state in the cases that quit. In the reset cases the asker is already gone, so
    // its callback does not run again.
    Engine::Get().Reset();
    EXPECT_TRUE(c.made()) << "a new run makes one again";
}

INSTANTIATE_TEST_SUITE_P(Bases, NoNewInstance,
                         ::testing::Values(RefusalCase{"MonoSingletonDuringReset", true, MonoMade},
                                           RefusalCase{"MonoSingletonAfterQuit", false, MonoMade},
                                           RefusalCase{"SingletonDuringReset", true, PlainMade},
                                           RefusalCase{"SingletonAfterQuit", false, PlainMade}),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
