// Keys on the real game's window, typed from outside on a private X display: the focus ring is
// not there until the first key, Tab moves it, and the mouse moving over the window hides it.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "game_window.h"
#include "platform/ui/focus_ring.h"
#include "run_gloamward.h"
#include "x_close_request.h"
#include "xvfb_display.h"
#include "xwd_image.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A ring around the smallest target of the scene has more than this many pixels.
constexpr long kRingPixels = 500;

// The ring's pixels in a picture: how many, and the box around them.
struct RingSeen {
    // Zero means that a picture was taken and shows no ring; -1 means that no picture could be
    // had.
    long pixels = 0;
    // The edges are inclusive pixel positions and mean something only when `pixels` is above zero.
    int left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const RingSeen&) const = default;
};

// Packs the ring's colour as 0xRRGGBB and compares each pixel with it exactly, so pixels blended
// with the background are not counted.
RingSeen FindRing(const XwdImage& image) {
    const platform::Pixel c = platform::FocusRing::kColour;
    const uint32_t ring = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | c.b;
    // The box starts inside out, at 640, 360, -1, -1 for a 640x360 picture, so the first match
    // sets all four edges. Without a match it stays that way.
    RingSeen seen{0, image.width, image.height, -1, -1};
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // The mask drops the top byte, which is not part of the colour.
            if ((image.At(x, y) & 0xffffff) != ring) continue;
            ++seen.pixels;
            seen.left = std::min(seen.left, x);
            seen.top = std::min(seen.top, y);
            seen.right = std::max(seen.right, x);
            seen.bottom = std::max(seen.bottom, y);
        }
    }
    return seen;
}

class KeyboardWindow : public ::testing::Test {
  protected:
    // Checks the display and the tools first, so that a machine without them fails with that
    // reason and not as a ring that never showed. The process id in the folder name keeps test
    // processes running side by side apart.
    void SetUp() override {
        ASSERT_TRUE(display_.Started()) << display_.Error();
        for (const auto& [program, package] : {std::pair{"xdotool", "xdotool"}, std::pair{"xwd", "x11-apps"}})
            ASSERT_EQ(test::MissingTool(program, package), "");
        root_ = fs::path(testing::TempDir()) / ("gloamward_keys_" + std::to_string(getpid()));
        fs::remove_all(root_);
    }
    void TearDown() override { fs::remove_all(root_); }

    unsigned long FindWindow(RunningGloamward& run) const { return FindGameWindow(display_, run); }
    // Has xwd dump the window to a file and searches that picture. The file is reused by each
    // look, so the exit code is checked before reading: after a failed dump the previous picture
    // could still be there.
    RingSeen Look(unsigned long window) const {
        const std::string file = (root_ / "window.xwd").string();
        // SetUp only removes the folder, so it has to be made before xwd can write into it.
        fs::create_directories(root_);
        XwdImage image;
        std::string error;
        if (test::RunOnDisplay(display_, {"xwd", "-id", std::to_string(window), "-silent", "-out", file})
                    .exitCode != 0 ||
            !ReadXwd(file, image, error)) {
            return {-1};
        }
        return FindRing(image);
    }
    // Looks until `wanted` answers true for what is seen; false after twenty seconds.
    template <class F>
    bool LookUntil(unsigned long window, F&& wanted, RingSeen& seen) const {
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        while (Clock::now() < deadline) {
            seen = Look(window);
            // A look that failed is never shown to `wanted` but simply tried again. `seen` keeps
            // the last look either way.
            if (seen.pixels >= 0 && wanted(seen)) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // xdotool sends the key to whichever window has the focus, so the game's window is focused
    // first, and --sync waits until that has happened.
    void Type(unsigned long window, const char* key) const {
        test::RunOnDisplay(display_, {"xdotool", "windowfocus", "--sync", std::to_string(window)});
        test::RunOnDisplay(display_, {"xdotool", "key", key});
    }

    // Belongs to the fixture, so it outlives the game, which is a local of the test body.
    test::XvfbDisplay display_;
    fs::path root_;
};

TEST_F(KeyboardWindow, TheFirstKeyShowsTheRingTabMovesItAndTheMouseHidesIt) {
    RunningGloamward run({"--scene", "Bedroom", "--window-size", "640x360", "--seed", "1", "--offline",
                          "--data-dir", (root_ / "data").string()},
                         display_.Environment());
    const unsigned long window = FindWindow(run);
    // The message is built only on failure; it then waits for the run to end and shows what it
    // wrote to standard error.
    ASSERT_NE(window, 0u) << run.Wait().err;

    RingSeen seen;
    // A ring that is absent cannot be waited for, so a fixed pause stands before a single look. A
    // look that failed gives -1 and fails the check as well.
    std::this_thread::sleep_for(std::chrono::seconds(1));  // the scene is drawn by now
    seen = Look(window);
    EXPECT_EQ(seen.pixels, 0) << "no ring before a key";

    Type(window, "Tab");
    ASSERT_TRUE(LookUntil(
        window, [](const RingSeen& s) { return s.pixels > kRingPixels; }, seen))
        << "the first key never showed the ring";
    // A copy, because the next looks overwrite `seen`.
    const RingSeen first = seen;
    Type(window, "Tab");
    // The pixel count has to be tested along with the edge: a picture without a ring has its left
    // edge at the window's width, which would pass for a move.
    EXPECT_TRUE(LookUntil(
        window, [&](const RingSeen& s) { return s.pixels > kRingPixels && s.left != first.left; }, seen))
        << "Tab did not move the ring";

    // Two different points, so that at least one of the calls really moves the pointer, wherever
    // it was before.
    test::RunOnDisplay(display_, {"xdotool", "mousemove", "--window", std::to_string(window), "100", "100"});
    test::RunOnDisplay(display_, {"xdotool", "mousemove", "--window", std::to_string(window), "120", "110"});
    EXPECT_TRUE(LookUntil(
        window, [](const RingSeen& s) { return s.pixels == 0; }, seen))
        << "the mouse did not hide the ring";

    // The run has no --frames to end it, so the window is asked to close before Wait; exit code 0
    // shows that it quit in good order.
    ASSERT_TRUE(SendCloseRequest(display_.Name(), window));
    const ProcessOutput output = run.Wait();
    EXPECT_EQ(output.exitCode, 0) << output.err;
}

TEST_F(KeyboardWindow, WithSwitchScanningTheRingShowsAndMovesOnWithoutAKey) {
    RunningGloamward run({"--scene", "Bedroom", "--window-size", "640x360", "--seed", "1", "--offline",
                          "--switch-scan", "0.5", "--data-dir", (root_ / "data").string()},
                         display_.Environment());
    const unsigned long window = FindWindow(run);
    ASSERT_NE(window, 0u) << run.Wait().err;

    RingSeen seen;
    // No key is typed in this test, so a ring can only come from the scanning.
    ASSERT_TRUE(LookUntil(
        window, [](const RingSeen& s) { return s.pixels > kRingPixels; }, seen))
        << "the scanning ring never showed by itself";
    const RingSeen first = seen;
    EXPECT_TRUE(LookUntil(
        window, [&](const RingSeen& s) { return s.pixels > kRingPixels && s.left != first.left; }, seen))
        << "scanning did not move the ring";

    ASSERT_TRUE(SendCloseRequest(display_.Name(), window));
    const ProcessOutput output = run.Wait();
    EXPECT_EQ(output.exitCode, 0) << output.err;
}

}  // namespace
}  // namespace gloamward::app
