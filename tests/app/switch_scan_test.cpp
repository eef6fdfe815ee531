// `--switch-scan SECONDS`: what it accepts, the one line that names a bad value, and a run with it
// drawing the scanning ring on a hiding place over the frame. Without it a run scans at the
// interval stored in the preferences file by the parents' corner; with it, at its own, leaving the
// stored one as it was.

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "command_line.h"
#include "gate/switch_scan_setting.h"
#include "platform/device/preferences_store.h"
#include "platform/render/render_target.h"
#include "platform/ui/focus_ring.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

// Stands in for a shell call: the program's name goes in front, where argv[0] belongs, so callers
// list only the options. `args` is taken by value because of that insertion. `err` is overwritten
// on each call, so a caller reads it before parsing again; what goes to `out` is dropped.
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
    ASSERT_TRUE(absent.commandLine);
    // Zero is how the parsed command line says that no interval was given.
    EXPECT_EQ(absent.commandLine->switchScan, 0.0f) << "keys only unless asked";

    // 0.25 and 60 are the two ends of the range, and both are accepted. These values have exact
    // binary forms, so comparing floats with EXPECT_EQ is sound here; a value such as 0.3 would
    // lean on rounding. Leading and trailing zeros are allowed, so "007.50" reads as 7.5.
    for (const auto& [text, seconds] : std::vector<std::pair<const char*, float>>{
             {"2", 2.0f}, {"1.5", 1.5f}, {"0.25", 0.25f}, {"60", 60.0f}, {"007.50", 7.5f}}) {
        CommandLineResult result = Parse({"--switch-scan", text}, err);
        ASSERT_TRUE(result.commandLine) << text << ": " << err;
        EXPECT_EQ(result.commandLine->switchScan, seconds) << text;
    }
    // Some of these fail by size (0.2 and 60.5 lie just outside the ends), others by form alone:
    // "1e1" would be 10 and "1." would be 1, both within range, yet neither is written as plain
    // digits with digits on both sides of the point.
    for (const char* text : {"0", "0.2", "60.5", "-1", "1e1", ".5", "1.", "1.2.3", "inf", " 2", "two"}) {
        CommandLineResult result = Parse({"--switch-scan", text}, err);
        EXPECT_FALSE(result.commandLine) << text;
        EXPECT_EQ(result.exitCode, kUsageExitCode) << text;
        // The whole error text is compared, not searched, so a second line or a usage text after
        // it would fail the test.
        EXPECT_EQ(err, "gloamward: --switch-scan: '" + std::string(text) +
                           "' is not a number of seconds from 0.25 to 60\n");
    }
    CommandLineResult missing = Parse({"--switch-scan"}, err);
    EXPECT_FALSE(missing.commandLine);
    EXPECT_EQ(err, "gloamward: --switch-scan needs a value\n");
}

// The ring in the last frame of a headless run of the bedroom: its pixels and their middle.
struct RingSeen {
    long pixels = 0;
    // Both stay -1 when no pixel has the ring's colour, so two runs without a ring compare as
    // equal places; check `pixels` first.
    long x = -1, y = -1;
    std::string err;          // the run's
    bool fileKept = true;     // the preferences file is as it was before the run
    bool scanStored = false;  // it holds an interval after the run
};

// A file that does not exist reads as an empty string, which is what LastFrameRing relies on when
// no preferences were written.
std::string Contents(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// `store` writes the preferences file before the run.
RingSeen LastFrameRing(const std::vector<std::string>& extra,
                       const std::function<void(platform::PreferencesStore&)>& store = {}) {
    // The process id keeps test processes running side by side out of each other's folder. Runs
    // within one process share the name, so the folder is cleared before and after each.
    const fs::path root = fs::path(testing::TempDir()) / ("gloamward_scan_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path preferences = root / "data" / platform::PreferencesStore::kFileName;
    if (store) {
        platform::PreferencesStore before(root / "data");
        store(before);
        EXPECT_TRUE(before.Save());
    }
    // With no `store` this is empty, so `fileKept` then means that the run left no preferences
    // file, or an empty one.
    const std::string written = store ? Contents(preferences) : std::string();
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
    // The file name carries the frame number padded to six digits, so it must change together with
    // the "--frames 40" above.
    EXPECT_TRUE(platform::ReadPng(root / "shots" / "frame-000040.png", width, height, rgba, error)) << error;
    RingSeen seen;
    seen.err = run.err;
    // The file is compared before a store is opened on the folder again, and both come before the
    // folder is removed.
    seen.fileKept = Contents(preferences) == written;
    seen.scanStored = platform::PreferencesStore(root / "data").HasKey(Orvelle::Tools::kSwitchScanKey);
    fs::remove_all(root);
    const platform::Pixel ring = platform::FocusRing::kColour;
    long sumX = 0, sumY = 0;
    // Four bytes make a pixel, and rows follow each other without gaps. At a width of 640, i =
    // 2568 is pixel 642, which lies at x = 2, y = 1. Only exact matches of the ring's colour
    // count; alpha is not compared.
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        if (rgba[i] == ring.r && rgba[i + 1] == ring.g && rgba[i + 2] == ring.b) {
            ++seen.pixels;
            sumX += static_cast<long>(i / 4) % width;
            sumY += static_cast<long>(i / 4) / width;
        }
    }
    // Without this check a frame with no ring would divide by zero.
    if (seen.pixels > 0) {
        seen.x = sumX / seen.pixels;
        seen.y = sumY / seen.pixels;
    }
    return seen;
}

TEST(SwitchScanOption, ARunWithItShowsTheRingFromTheStartAndOneWithoutShowsNone) {
    EXPECT_GT(LastFrameRing({"--switch-scan", "0.25"}).pixels, 2000) << "a thick ring around a hiding place";
    EXPECT_EQ(LastFrameRing({}).pixels, 0) << "keys only: hidden until the first key";
}

// In 40 frames (two thirds of a second) a ring scanning every quarter second has moved on from
// where one scanning every five seconds still stands.
TEST(SwitchScanOption, ARunScansAtTheStoredIntervalUnlessTheCommandLineGivesOneForThatRunAlone) {
    const auto quickStored = [](platform::PreferencesStore& store) {
        store.SetFloat(Orvelle::Tools::kSwitchScanKey, 0.25f);
    };
    // Forty frames last about 0.67 seconds, which holds two whole intervals of 0.25 seconds but
    // not one of 5 seconds. The seed and scene are the same in all four runs, so the ring's middle
    // tells which interval was used.
    const RingSeen stored = LastFrameRing({}, quickStored);
    const RingSeen quick = LastFrameRing({"--switch-scan", "0.25"});
    const RingSeen slow = LastFrameRing({"--switch-scan", "5"});
    const RingSeen both = LastFrameRing({"--switch-scan", "5"}, quickStored);

    EXPECT_GT(stored.pixels, 2000) << "scanning from the start";
    EXPECT_EQ(std::pair(stored.x, stored.y), std::pair(quick.x, quick.y)) << "at the stored pace";
    // This gives the equalities around it their meaning: if the ring never moved, they would hold
    // whatever the interval was.
    EXPECT_NE(std::pair(quick.x, quick.y), std::pair(slow.x, slow.y));
    EXPECT_EQ(std::pair(both.x, both.y), std::pair(slow.x, slow.y)) << "the command line's pace";
    EXPECT_TRUE(both.fileKept) << "the stored interval is left as it was";
    EXPECT_FALSE(slow.scanStored) << "and none is stored";
}

TEST(SwitchScanOption, AStoredIntervalThatIsNoSettingIsNamedLeftInTheFileAndScansNot) {
    // The floats fall on either side of the range from 0.25 to 60. The integer 3 would be within
    // it as a number, so that case is about the stored type alone.
    const std::vector<std::pair<const char*, std::function<void(platform::PreferencesStore&)>>> cases{
        {"too long", [](auto& store) { store.SetFloat(Orvelle::Tools::kSwitchScanKey, 100.0f); }},
        {"too quick", [](auto& store) { store.SetFloat(Orvelle::Tools::kSwitchScanKey, 0.1f); }},
        {"not a float", [](auto& store) { store.SetInt(Orvelle::Tools::kSwitchScanKey, 3); }},
    };
    for (const auto& [what, store] : cases) {
        const RingSeen seen = LastFrameRing({}, store);
        EXPECT_EQ(seen.pixels, 0) << what;
        // The message must name the key in quotes. LastFrameRing has already checked that the run
        // exited with 0, so a bad stored value is reported without ending the game.
        EXPECT_NE(seen.err.find("'switchscan'"), std::string::npos) << what << ": " << seen.err;
        EXPECT_TRUE(seen.fileKept) << what;
    }
}

}  // namespace
}  // namespace gloamward::app
