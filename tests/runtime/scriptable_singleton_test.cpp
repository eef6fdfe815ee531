/*
 * Checks where a scriptable singleton comes from: an asset under the content root, a fresh object
 * in memory, or nowhere once the engine has quit. The fixture points the content root at an
 * emptied temporary folder, and a test writes its asset there before the first read of Instance().
 * The hooks append their names to a shared list, which shows which of them ran, in what order, and
 * that a repeated read runs none.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/authoring/reflection.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "runtime/scriptable_singleton.h"
#include "world_test.h"

namespace fs = std::filesystem;

namespace Tests {

struct Hooks {
    std::vector<std::string> calls;
};
inline Hooks g_hooks;

class SoundSettings : public Orvelle::Tools::ScriptableSingleton<SoundSettings> {
  public:
    int volume = 3;

  protected:
    void Init() override { g_hooks.calls.push_back("Init"); }
    void Create() override { g_hooks.calls.push_back("Create"); }
    void Load() override { g_hooks.calls.push_back("Load"); }
};

}  // namespace Tests

// The asset text in the load test relies on both names given here: the type string selects the
// class and "volume" selects the member.
GW_REFLECT(Tests::SoundSettings, "Tests.SoundSettings", platform::DataAsset)
    .Field("volume", &Tests::SoundSettings::volume);

namespace {

class ScriptableSingletonTest : public test::WorldTest {
  protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time from deleting each other's
        // folders.
        root_ = fs::path(testing::TempDir()) / ("scriptable_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "resources");
        fs::create_directories(root_ / "scenes");
        platform::Resources::SetContentRoot(root_);
        Tests::g_hooks = {};
    }
    void TearDown() override {
        // The content root outlives the fixture, so it is pointed back at the real content before
        // the temporary folder goes.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        fs::remove_all(root_);
    }
    fs::path root_;
};

TEST_F(ScriptableSingletonTest, LoadsTheAssetNamedAfterTheSimpleClassName) {
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // Instance() looks for the file.
    std::ofstream(root_ / "resources" / "SoundSettings.asset")
        << R"({"type": "Tests.SoundSettings", "fields": {"volume": 7}})";
    EXPECT_EQ(Tests::SoundSettings::SimpleName(), "SoundSettings");
    Tests::SoundSettings* settings = Tests::SoundSettings::Instance();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->volume, 7);
    EXPECT_EQ(Tests::SoundSettings::Instance(), settings);
    EXPECT_EQ(Tests::g_hooks.calls, (std::vector<std::string>{"Load", "Init"}));
}

TEST_F(ScriptableSingletonTest, MakesAnEmptyOneInMemoryWhenNoneIsAuthored) {
    Tests::SoundSettings* settings = Tests::SoundSettings::Instance();
    ASSERT_NE(settings, nullptr);
    // With no asset to fill it in, the field keeps its default member value of 3.
    EXPECT_EQ(settings->volume, 3);
    Tests::SoundSettings::Instance();
    EXPECT_EQ(Tests::g_hooks.calls, (std::vector<std::string>{"Create", "Init"}));
}

TEST_F(ScriptableSingletonTest, AfterQuitNoneIsLoadedOrMadeUnlessOneIsClaimed) {
    platform::log::Capture capture;
    platform::Engine::Get().Quit();
    EXPECT_EQ(Tests::SoundSettings::Instance(), nullptr);
    EXPECT_TRUE(Tests::g_hooks.calls.empty());
    EXPECT_TRUE(capture.Contains("is made while the app quits or the world resets"));
    // Lifts the refusal so that one can be claimed; the second quit then shows that quitting stops
    // the making, not the reading.
    platform::Engine::Get().Reset();
    Tests::SoundSettings* settings = Tests::SoundSettings::Instance();
    ASSERT_NE(settings, nullptr);
    platform::Engine::Get().Quit();
    EXPECT_EQ(Tests::SoundSettings::Instance(), settings) << "the claimed one is still handed out";
}

}  // namespace
