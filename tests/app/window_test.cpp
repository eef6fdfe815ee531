// The real executable and its window, on a private X display: what the window shows, the close
// button, and the choice between a window and a headless run.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "game_window.h"
#include "platform/render/render_target.h"
#include "run_gloamward.h"
#include "x_close_request.h"
#include "xvfb_display.h"
#include "xwd_png.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A camera over three shapes that cover about a quarter of the screen.
constexpr const char* kShapesScene = R"({"roots": [
  {"id": 1, "name": "Camera", "transform": {"position": [0, 0, -10]},
   "components": [{"id": 2, "type": "Camera", "fields": {"projection": 1, "orthographicSize": 5,
                   "backgroundColor": {"r": 0.1, "g": 0.1, "b": 0.3}}}]},
  {"id": 3, "name": "Square", "transform": {"position": [-5, 0, 0]},
   "components": [{"id": 4, "type": "SpriteRenderer", "fields": {"sprite": "Shapes/Square", "pixelsPerUnit": 16}}]},
  {"id": 5, "name": "Circle", "transform": {"position": [0, 0, 0]},
   "components": [{"id": 6, "type": "SpriteRenderer", "fields": {"sprite": "Shapes/Circle", "pixelsPerUnit": 16}}]},
  {"id": 7, "name": "Triangle", "transform": {"position": [5, 0, 0]},
   "components": [{"id": 8, "type": "SpriteRenderer", "fields": {"sprite": "Shapes/Triangle", "pixelsPerUnit": 16}}]}
]})";

// Gives each test its own X display and a temporary folder with a small content tree, so that the
// executable runs without the game's real content or the user's data. Tests build their command
// line with Args, start the run on `display_`, and look at the window from outside through
// FindWindow and Capture.
class WindowRun : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(display_.Started()) << display_.Error();
        // MissingTool answers with an empty string when the program is there. Asking here stops
        // the test before its body, with the missing tool named, rather than in the middle of a
        // capture.
        for (const auto& [program, package] : {std::pair{"xdotool", "xdotool"}, std::pair{"xwd", "x11-apps"}})
            ASSERT_EQ(test::MissingTool(program, package), "");
        root_ = fs::path(testing::TempDir()) / ("gloamward_window_" + std::to_string(getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "content" / "scenes");
        fs::create_directories(root_ / "content" / "resources");
        // The parent folder must exist by now, as the copy creates only the last folder, "Shapes".
        // Without the recursive option it takes the files directly inside and no subfolders.
        fs::copy(fs::path(GLOAMWARD_TESTS_DIR) / "platform/render/content/resources/Shapes",
                 root_ / "content" / "resources" / "Shapes");
        // The stream is a temporary, closed at the end of this statement, so the scene is fully
        // written before a run reads it.
        std::ofstream(root_ / "content" / "scenes" / "Shapes.scene") << kShapesScene;
    }
    // Also called when SetUp failed early; `root_` may then still be empty, and nothing is
    // removed.
    void TearDown() override { fs::remove_all(root_); }

    // The options in `more` come after the common ones. The data folder lies under `root_`, so
    // whatever a run stores there goes away with the test.
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--content",  (root_ / "content").string(), "--scene", "Shapes",
                                         "--data-dir", (root_ / "data").string()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

    unsigned long FindWindow(RunningGloamward& run) const { return FindGameWindow(display_, run); }

    // Has xwd dump the window to a file, then reads that file back. Each call writes to the same
    // file, so a picture must be read into `image` before the next capture. On failure it returns
    // false with `error` set, which callers may treat as "not yet".
    bool Capture(unsigned long window, XwdImage& image, std::string& error) const {
        const std::string file = (root_ / "window.xwd").string();
        const test::CommandResult dumped =
            test::RunOnDisplay(display_, {"xwd", "-id", std::to_string(window), "-silent", "-out", file});
        if (dumped.exitCode != 0) {
            error = "xwd failed";
            return false;
        }
        return ReadXwd(file, image, error);
    }

    test::XvfbDisplay display_;
    fs::path root_;
};

// Colours that each cover at least a hundredth of the picture, by how much they cover.
std::vector<std::pair<size_t, uint32_t>> MainColours(const XwdImage& image) {
    std::map<uint32_t, size_t> counts;
    for (const uint32_t pixel : image.pixels)
        ++counts[pixel];
    std::vector<std::pair<size_t, uint32_t>> main;
    for (const auto& [colour, count] : counts) {
        // Whole-number form of "at least one percent": of 1280 x 720 = 921600 pixels, a colour
        // needs 9216. This drops colours seen in only a few pixels, such as blended shades along
        // an edge.
        if (count * 100 >= image.pixels.size()) main.emplace_back(count, colour);
    }
    // The count comes first in each pair, so sorting through reverse iterators puts the most
    // widespread colour in front.
    std::sort(main.rbegin(), main.rend());
    return main;
}

// A blank window has a single colour and fails. Beyond four main colours, the largest may cover at
// most nine tenths: 829440 of 921600 pixels. The size is tested first, so front() is not reached
// on an empty list.
bool LooksDrawn(const XwdImage& image) {
    const auto colours = MainColours(image);
    return colours.size() >= 4 && colours.front().first * 10 <= image.pixels.size() * 9;
}

TEST_F(WindowRun, ShowsItsFramesInAWindowForAHundredAndTwentyFrames) {
    const fs::path shots = root_ / "shots";
    // One screenshot every 60 frames gives frames 60 and 120, the two files looked for below.
    RunningGloamward run(
        Args({"--frames", "120", "--screenshot-dir", shots.string(), "--screenshot-every", "60"}),
        display_.Environment());
    const unsigned long window = FindWindow(run);
    ASSERT_NE(window, 0u) << run.Wait().err;

    // Captured from outside, as the display shows it, until the drawing is there.
    XwdImage picture;
    std::string error;
    bool drawn = false;
    // A failed or still blank capture is simply tried again. The loop is bounded by the run
    // itself, which ends after 120 frames. Ended() keeps the exit status when it sees the end, so
    // the Wait() below still reports it.
    while (!drawn && !run.Ended()) {
        drawn = Capture(window, picture, error) && LooksDrawn(picture);
    }
    const ProcessOutput output = run.Wait();
    EXPECT_EQ(output.exitCode, 0) << output.err;
    ASSERT_TRUE(drawn) << "the window never showed the shapes: " << error << output.err;
    // Saved outside `root_`, so the picture outlives TearDown and can be looked at after a
    // failure. The name is fixed; the next run of the test overwrites it.
    const fs::path kept = fs::path(testing::TempDir()) / "gloamward_window_capture.png";
    SaveXwdAsPng(picture, kept);
    // No --window-size was passed, so this is the default size.
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);

    EXPECT_NE(output.err.find("Showing the game in a window of 1280 x 720 (x11 video"), std::string::npos)
        << output.err;
    EXPECT_EQ(output.err.find("headless"), std::string::npos) << output.err;
    EXPECT_NE(output.err.find("Ran 120 frames"), std::string::npos) << output.err;

    // The screenshots are the frames the window showed: the scene stands still, so the last one
    // is the picture, pixel for pixel.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(fs::exists(shots / "frame-000060.png"));
    ASSERT_TRUE(platform::ReadPng(shots / "frame-000120.png", width, height, rgba, error)) << error;
    // These must stop the test: the loop below indexes `rgba` by the capture's pixels and would
    // read past its end if the screenshot were smaller.
    ASSERT_EQ(width, picture.width);
    ASSERT_EQ(height, picture.height);
    size_t same = 0;
    for (size_t i = 0; i < picture.pixels.size(); ++i) {
        // Packs the three colour bytes as the capture holds them, red highest: 255, 128, 0 becomes
        // 0xFF8000. The screenshot's alpha is left out.
        const uint32_t saved = static_cast<uint32_t>(rgba[i * 4]) << 16 |
                               static_cast<uint32_t>(rgba[i * 4 + 1]) << 8 | rgba[i * 4 + 2];
        // Matches are counted instead of checked one by one, so a difference gives one failure
        // with its extent, not up to 921600 of them.
        same += saved == picture.pixels[i] ? 1 : 0;
    }
    EXPECT_EQ(same, picture.pixels.size()) << "the capture is kept as " << kept;
}

TEST_F(WindowRun, TheCloseButtonEndsTheRunCleanly) {
    // No frame count is given, so the run is not due to end by reaching one before the close
    // request arrives.
    RunningGloamward run(Args({}), display_.Environment());
    const unsigned long window = FindWindow(run);
    ASSERT_NE(window, 0u) << run.Wait().err;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // a few frames
    ASSERT_TRUE(SendCloseRequest(display_.Name(), window));

    // Polled with a deadline because Wait() has no time limit and would hang the test if the
    // request were ignored. If the time runs out, the destructor of `run` kills the process.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (!run.Ended() && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(run.Ended()) << "still running half a minute after the close button";
    const ProcessOutput output = run.Wait();
    EXPECT_EQ(output.exitCode, 0) << output.err;
    const size_t closed = output.err.find("The window was closed; quitting");
    EXPECT_NE(closed, std::string::npos) << output.err;
    // Positions in the text stand for order in time: the notice of closing must come before the
    // summary of frames, which shows that the run went through its normal ending.
    EXPECT_LT(closed, output.err.find("Ran ")) << output.err;
}

// One line says which it is; headless, the frame is --window-size big.
TEST_F(WindowRun, RunsHeadlessWhenAskedOrWithoutADisplayAndSaysWhy) {
    // The first case has a working display, so only the option can make it headless. The second
    // sets both variables to empty, which hides any inherited values and counts as not set. The
    // third has a display too, but SDL is told to use a driver that shows nothing.
    const struct {
        const char* what;
        std::vector<std::string> environment;
        std::vector<std::string> args;
        std::string line;
    } cases[] = {
        {"--headless on a display", display_.Environment(), {"--headless"}, "Running headless (--headless)"},
        {"no display",
         {"DISPLAY=", "WAYLAND_DISPLAY="},
         {},
         "Running headless (no display: neither DISPLAY nor WAYLAND_DISPLAY is set)"},
        {"SDL's dummy driver",
         {"DISPLAY=" + display_.Name(), "SDL_VIDEODRIVER=dummy"},
         {},
         "Running headless (no display: SDL's video driver is 'dummy')"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        const fs::path shots = root_ / "shots";
        // The cases share this folder; without clearing it, a frame left by an earlier case could
        // pass for this one's.
        fs::remove_all(shots);
        std::vector<std::string> args =
            Args({"--frames", "3", "--window-size", "640x360", "--screenshot-dir", shots.string()});
        args.insert(args.end(), test.args.begin(), test.args.end());
        const ProcessOutput run = RunGloamward(args, test.environment);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(test.line + ", drawing off-screen at 640 x 360\n"), std::string::npos)
            << run.err;
        // The first and last occurrence are at the same place only if the words appear once.
        EXPECT_EQ(run.err.find("Running headless"), run.err.rfind("Running headless")) << "once: " << run.err;
        EXPECT_EQ(run.err.find("Showing the game"), std::string::npos) << run.err;

        int width = 0;
        int height = 0;
        std::vector<uint8_t> rgba;
        std::string error;
        ASSERT_TRUE(platform::ReadPng(shots / "frame-000003.png", width, height, rgba, error)) << error;
        EXPECT_EQ(width, 640);
        EXPECT_EQ(height, 360);
    }
}

}  // namespace
}  // namespace gloamward::app
