// `--switch-scan SECONDS`: what it accepts, the one line that names a bad value, and a run with it
// drawing the scanning ring on a hiding place over the frame.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "platform/render/render_target.h"
#include "platform/ui/focus_ring.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

// Parse puts the program's name before the arguments and runs the option parser inside the test
// process, handing back its result and its error text. The first test uses it for accepted values,
// refused values and a missing value. RingPixels instead starts the real executable, reads back
// the picture of its last frame and counts the pixels in the ring's colour. The second test
// compares that count for a run with the option and a run without it.
CommandLineResult Parse(std::vector<const char*> args, std::string& err) {
    args.insert(args.begin(), "gloamward");
    std::ostringstream out, errors;
    CommandLineResult result = ParseCommandLine(static_cast<int>(args.size()), args.data(), out, errors);
    err = errors.str();
    return result;
}

TEST(SwitchScanOption, TakesPlainSecondsWithinReachAndNamesAnythingElseInOneLine) {
    std::string err;
    CommandLineResult absent = Parse({}, err);
    // Stops here if parsing was refused, since the next line reads through the optional.
    ASSERT_TRUE(absent.commandLine);
    EXPECT_EQ(absent.commandLine->switchScan, 0.0f) << "keys only unless asked";

    // 0.25 and 60 are the two ends of the range and both belong to it. Extra zeros do no harm:
    // 007.50 is 7.5. These values are exact in a float, so plain equality works.
    for (const auto& [text, seconds] : std::vector<std::pair<const char*, float>>{
             {"2", 2.0f}, {"1.5", 1.5f}, {"0.25", 0.25f}, {"60", 60.0f}, {"007.50", 7.5f}}) {
        CommandLineResult result = Parse({"--switch-scan", text}, err);
        ASSERT_TRUE(result.commandLine) << text << ": " << err;
        EXPECT_EQ(result.commandLine->switchScan, seconds) << text;
    }
    // The first four are plain numbers outside the range. Others are refused for their form even
    // though their value would fit: 1e1 would be 10, .5 a half, and ' 2' is 2 with a space before
    // it.
    for (const char* text : {"0", "0.2", "60.5", "-1", "1e1", ".5", "1.", "1.2.3", "inf", " 2", "two"}) {
        CommandLineResult result = Parse({"--switch-scan", text}, err);
        EXPECT_FALSE(result.commandLine) << text;
        EXPECT_EQ(result.exitCode, kUsageExitCode) << text;
        EXPECT_EQ(err, "gloamward: --switch-scan: '" + std::string(text) +
                           "' is not a number of seconds from 0.25 to 60\n");
    }
    CommandLineResult missing = Parse({"--switch-scan"}, err);
    EXPECT_FALSE(missing.commandLine);
    EXPECT_EQ(err, "gloamward: --switch-scan needs a value\n");
}

// Pixels of the ring's colour in the last frame of a headless run of the bedroom.
long RingPixels(const std::vector<std::string>& extra) {
    const fs::path root = fs::path(testing::TempDir()) / ("gloamward_scan_" + std::to_string(getpid()));
    fs::remove_all(root);
    // Scene, size, seed and frame count are the same for both callers, so a difference in the
    // count comes from `extra`. The frame count is also part of the picture's name below, so the
    // two must change together.
    std::vector<std::string> args{"--headless",
                                  "--scene",
                                  "Bedroom",
                                  "--frames",
                                  "40",
                                  "--window-size",
                                  "640x360",
                                  "--seed",
                                  "1",
                                  "--offline",
                                  "--data-dir",
                                  (root / "data").string(),
                                  "--screenshot-dir",
                                  (root / "shots").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    const ProcessOutput run = RunGloamward(args);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    std::string error;
    // The picture has to be read before the folder is removed. An expectation is used because a
    // fatal assertion cannot be used in a function that returns a value.
    EXPECT_TRUE(platform::ReadPng(root / "shots" / "frame-000040.png", width, height, rgba, error)) << error;
    fs::remove_all(root);
    const platform::Pixel ring = platform::FocusRing::kColour;
    long count = 0;
    // Four bytes per pixel, red first. Adding 3 to the index, rather than subtracting from the
    // size, keeps an empty picture from wrapping round.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        // Alpha is ignored, and a blended edge pixel does not count as ring.
        if (rgba[i] == ring.r && rgba[i + 1] == ring.g && rgba[i + 2] == ring.b) ++count;
    }
    return count;
}

TEST(SwitchScanOption, ARunWithItShowsTheRingFromTheStartAndOneWithoutShowsNone) {
    EXPECT_GT(RingPixels({"--switch-scan", "0.25"}), 2000) << "a thick ring around a hiding place";
    EXPECT_EQ(RingPixels({}), 0) << "keys only: hidden until the first key";
}

}  // namespace
}  // namespace gloamward::app
