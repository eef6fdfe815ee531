// Fullscreen: which way a run starts (the options, else the stored choice), the choice kept when
// F11 or Alt+Enter switches, and the switch in a real window on a private X display.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "game_window.h"
#include "platform/core/log.h"
#include "platform/device/preferences_store.h"
#include "platform/render/render_target.h"
#include "run_gloamward.h"
#include "scratch_folder.h"
#include "start_up.h"
#include "x_close_request.h"
#include "xvfb_display.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

class FullscreenChoiceTest : public ::testing::Test {
  protected:
    void SetUp() override { folder_ = test::FreshFolder("fullscreen"); }
    void TearDown() override { fs::remove_all(folder_); }

    // A preferences file whose "fullscreen" holds `value` (JSON such as {"int": 1}); none when empty.
    void Store(const std::string& value) const {
        fs::remove(File());
        if (value.empty()) return;
        std::ofstream(File()) << R"({"version": 1, "values": {"fullscreen": )" << value << "}}";
    }
    fs::path File() const { return folder_ / platform::PreferencesStore::kFileName; }
    std::string Contents() const {
        std::stringstream contents;
        contents << std::ifstream(File()).rdbuf();
        return contents.str();
    }

    fs::path folder_;
};

TEST_F(FullscreenChoiceTest, TheOptionsWinThenTheStoredChoiceThenAWindow) {
    struct Case {
        std::optional<bool> option;
        std::string stored;
        bool fullscreen;
        std::string decidedBy;
        bool warned;
    };
    const std::vector<Case> cases = {
        {std::nullopt, "", false, "the default", false},
        {std::nullopt, R"({"int": 1})", true, "the preferences", false},
        {std::nullopt, R"({"int": 0})", false, "the preferences", false},
        {true, R"({"int": 0})", true, "--fullscreen", false},
        {false, R"({"int": 1})", false, "--window", false},
        {false, R"({"int": 7})", false, "--window", false},  // not even read
        {std::nullopt, R"({"int": 2})", false, "the default", true},
        {std::nullopt, R"({"int": -1})", false, "the default", true},
        {std::nullopt, R"({"float": 1.0})", false, "the default", true},
        {std::nullopt, R"({"string": "yes"})", false, "the default", true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.stored + (test.option ? (*test.option ? " --fullscreen" : " --window") : ""));
        Store(test.stored);
        platform::log::Capture log;
        const platform::PreferencesStore preferences(folder_);
        CommandLine options;
        options.fullscreen = test.option;
        const FullscreenChoice choice = ChooseFullscreen(options, preferences);
        EXPECT_EQ(choice.fullscreen, test.fullscreen);
        EXPECT_EQ(choice.decidedBy, test.decidedBy);
        EXPECT_EQ(log.Contains("Preference 'fullscreen' is not 0 or 1"), test.warned);
        // A value that is not understood stays in the file as it was.
        if (!test.stored.empty()) {
            EXPECT_NE(Contents().find(test.stored), std::string::npos) << Contents();
        }
    }
}

TEST_F(FullscreenChoiceTest, ASwitchIsSavedAtOnceAndReadBackByTheNextRun) {
    Store(R"({"int": 0})");
    platform::PreferencesStore preferences(folder_);
    preferences.SetInt("volume", 3);
    KeepFullscreen(true, preferences);
    EXPECT_FALSE(preferences.IsDirty());
    const platform::PreferencesStore next(folder_);
    EXPECT_EQ(next.GetInt("fullscreen", -1), 1);
    EXPECT_EQ(next.GetInt("volume"), 3);
    EXPECT_TRUE(ChooseFullscreen(CommandLine{}, next).fullscreen);
}

// A headless run reads the stored choice and says once that it does not apply.
TEST_F(FullscreenChoiceTest, HeadlessRunReadsTheStoredChoiceAndIgnoresIt) {
    Store(R"({"int": 1})");
    const ProcessOutput run = RunGloamward({"--headless", "--frames", "1", "--data-dir", folder_.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.err.find("Headless: fullscreen (from the preferences) does not apply"), std::string::npos)
        << run.err;
    const ProcessOutput windowed =
        RunGloamward({"--headless", "--frames", "1", "--data-dir", folder_.string(), "--window"});
    ASSERT_EQ(windowed.exitCode, 0) << windowed.err;
    EXPECT_NE(windowed.err.find("Headless: the window (from --window) does not apply"), std::string::npos)
        << windowed.err;
    EXPECT_NE(Contents().find(R"("fullscreen": {"int": 1})"), std::string::npos) << Contents();
}

class FullscreenWindow : public FullscreenChoiceTest {
  protected:
    void SetUp() override {
        FullscreenChoiceTest::SetUp();
        ASSERT_TRUE(display_.Started()) << display_.Error();
        ASSERT_EQ(test::MissingTool("xdotool", "xdotool"), "");
    }

    // The stored choice as the next run reads it: 1, 0, or -1 while there is none.
    int Stored() const {
        platform::log::Capture quiet;
        platform::PreferencesStore preferences;
        preferences.Open(folder_, platform::PreferencesStore::Access::ReadOnly);
        return preferences.GetInt("fullscreen", -1);
    }
    // Waits up to twenty seconds for the stored choice to be `wanted`.
    bool StoredBecomes(int wanted) const {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            if (Stored() == wanted) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void Type(unsigned long window, const char* key) const {
        test::RunOnDisplay(display_, {"xdotool", "windowfocus", "--sync", std::to_string(window)});
        test::RunOnDisplay(display_, {"xdotool", "key", key});
    }
    // The size of the last frame a run saved in `folder`, "WxH".
    static std::string FrameSize(const fs::path& folder) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            int width = 0;
            int height = 0;
            std::vector<uint8_t> pixels;
            std::string error;
            if (!platform::ReadPng(entry.path(), width, height, pixels, error)) return error;
            return std::to_string(width) + "x" + std::to_string(height);
        }
        return "no frame";
    }

    test::XvfbDisplay display_{800, 600};
};

// F11 and Alt+Enter switch, each switch is in the preferences at once, the frame follows the
// screen's size, the keys never reach the game (the recording of the run's input holds no key),
// and the next run starts as it was left. The test display has no window manager: the X window
// itself keeps its size, so what is checked is the game's own view of it.
TEST_F(FullscreenWindow, TheKeysSwitchAndTheNextRunStartsAsLeft) {
    const fs::path recording = folder_ / "input.txt";
    {
        RunningGloamward run({"--scene", "Bedroom", "--window-size", "640x360", "--offline", "--data-dir",
                              folder_.string(), "--record-input", recording.string()},
                             display_.Environment());
        const unsigned long window = FindGameWindow(display_, run);
        ASSERT_NE(window, 0u) << run.Wait().err;

        Type(window, "F11");
        EXPECT_TRUE(StoredBecomes(1)) << "F11 was not kept";
        Type(window, "alt+Return");
        EXPECT_TRUE(StoredBecomes(0)) << "Alt+Enter was not kept";
        Type(window, "F11");
        EXPECT_TRUE(StoredBecomes(1));

        ASSERT_TRUE(SendCloseRequest(display_.Name(), window));
        const ProcessOutput output = run.Wait();
        EXPECT_EQ(output.exitCode, 0) << output.err;
        EXPECT_NE(output.err.find("Fullscreen: 800 x 600"), std::string::npos) << output.err;
        EXPECT_NE(output.err.find("Back in a window: 640 x 360"), std::string::npos) << output.err;
    }
    std::ifstream lines(recording);
    for (std::string line; std::getline(lines, line);) {
        EXPECT_TRUE(line.starts_with("#") || line.find(" key ") == std::string::npos) << line;
    }

    const fs::path shots = folder_ / "shots";
    RunningGloamward next({"--scene", "Bedroom", "--window-size", "640x360", "--offline", "--data-dir",
                           folder_.string(), "--screenshot-dir", shots.string()},
                          display_.Environment());
    const unsigned long window = FindGameWindow(display_, next);
    ASSERT_NE(window, 0u) << next.Wait().err;
    ASSERT_TRUE(SendCloseRequest(display_.Name(), window));
    const ProcessOutput output = next.Wait();
    EXPECT_EQ(output.exitCode, 0) << output.err;
    EXPECT_NE(output.err.find("Fullscreen (from the preferences): 800 x 600"), std::string::npos)
        << output.err;
    EXPECT_EQ(FrameSize(shots), "800x600");
}

}  // namespace
}  // namespace gloamward::app
