// The autoplay bot in a real window, on a private X display: it plays at the game's own pace, its
// taps reach the game beside the window's own events, and closing the window ends it unfinished.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include "game_window.h"
#include "run_gloamward.h"
#include "x_close_request.h"
#include "xvfb_display.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(AutoplayWindowTest, PlaysAtTheGamesPaceInAWindowUntilTheWindowIsClosed) {
    test::XvfbDisplay display;
    ASSERT_TRUE(display.Started()) << display.Error();
    ASSERT_EQ(test::MissingTool("xdotool", "xdotool"), "");
    const fs::path root =
        fs::path(testing::TempDir()) / ("gloamward_autoplay_window_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    const fs::path events = root / "events.jsonl";

    const auto started = Clock::now();
    RunningGloamward run({"--content", std::string(GLOAMWARD_TESTS_DIR) + "/e2e/content", "--data-dir",
                          (root / "data").string(), "--autoplay", "--seed", "2", "--events", events.string()},
                         display.Environment());
    // The first level starts once the bot has pressed play and the screen has closed, loaded and
    // stayed shut for its second: in a window, that is game time on the wall clock.
    const auto deadline = started + std::chrono::minutes(1);
    while (!run.Ended() && Clock::now() < deadline &&
           ReadAll(events).find("level_started") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const auto levelStarted = Clock::now();
    ASSERT_FALSE(run.Ended()) << run.Wait().err;
    ASSERT_NE(ReadAll(events).find("level_started"), std::string::npos);
    EXPECT_GE(levelStarted - started, std::chrono::milliseconds(1500)) << "it races instead of playing";

    const unsigned long window = FindGameWindow(display, run);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(SendCloseRequest(display.Name(), window));
    const ProcessOutput output = run.Wait();
    EXPECT_EQ(output.exitCode, 1);
    EXPECT_EQ(output.out, "");
    EXPECT_NE(output.err.find("autoplay: stopped after "), std::string::npos) << output.err;
    EXPECT_NE(output.err.find("before the game was finished, in scene 'Four'"), std::string::npos)
        << output.err;
    fs::remove_all(root);
}

}  // namespace
}  // namespace gloamward::app
