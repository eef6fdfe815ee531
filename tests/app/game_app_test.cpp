// The gloamward executable end to end: frames, the content check, the first scene.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "command_line.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

class GameApp : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::path(testing::TempDir()) / ("gloamward_app_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    // A copy of the shipped content that a test may break.
    fs::path CopyOfContent() {
        const fs::path copy = root_ / "content";
        fs::copy(GLOAMWARD_CONTENT_DIR, copy, fs::copy_options::recursive);
        return copy;
    }
    std::string DataDir() const { return (root_ / "data").string(); }

    fs::path root_;
};

TEST_F(GameApp, RunsFramesHeadlessAndExitsZero) {
    const ProcessOutput run = RunGloamward({"--headless", "--frames", "30", "--data-dir", DataDir()});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Ran 30 frames"), std::string::npos) << run.err;
}

TEST_F(GameApp, OpensANamedSceneAndRefusesAnUnknownOne) {
    const ProcessOutput kitchen =
        RunGloamward({"--headless", "--frames", "5", "--scene", "Kitchen", "--data-dir", DataDir()});
    EXPECT_EQ(kitchen.exitCode, 0) << kitchen.err;

    const ProcessOutput unknown =
        RunGloamward({"--headless", "--frames", "5", "--scene", "Attic99", "--data-dir", DataDir()});
    EXPECT_EQ(unknown.exitCode, kUsageExitCode);
    EXPECT_NE(unknown.err.find("gloamward: --scene: no scene named 'Attic99'"), std::string::npos)
        << unknown.err;
}

TEST_F(GameApp, ABrokenFirstSceneStopsTheRunWithALineNamingIt) {
    const fs::path content = CopyOfContent();
    {
        std::ofstream(content / "scenes" / "Bedroom.scene")
            << R"({"roots": [{"name": "X", "components": [{"type": "Nope.Thing"}]}]})";
    }
    const ProcessOutput run =
        RunGloamward({"--headless", "--frames", "5", "--content", content.string(), "--data-dir", DataDir()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("unknown component type 'Nope.Thing'"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("gloamward: scene 'Bedroom' could not be loaded"), std::string::npos) << run.err;
}

TEST_F(GameApp, ChecksTheShippedContentAndNamesTheFaultsOfABrokenCopy) {
    const ProcessOutput shipped = RunGloamward({"--check-content"});
    EXPECT_EQ(shipped.exitCode, 0) << shipped.out << shipped.err;
    EXPECT_EQ(shipped.out.rfind("content ok: ", 0), 0u) << shipped.out;

    const fs::path content = CopyOfContent();
    { std::ofstream(content / "scenes" / "Kitchen.scene") << "{\"roots\": [ {\"name\": \"Oops\" "; }
    const ProcessOutput broken = RunGloamward({"--check-content", "--content", content.string()});
    EXPECT_EQ(broken.exitCode, 1);
    EXPECT_NE(broken.out.find("Kitchen.scene"), std::string::npos) << broken.out;
    EXPECT_EQ(broken.out.find("Bedroom.scene"), std::string::npos)
        << "only the broken file is named: " << broken.out;
}

}  // namespace
}  // namespace gloamward::app
