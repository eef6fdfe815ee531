// The real executable saving frames headless.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/render/render_target.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

// A run of ten frames with a picture every fifth must leave exactly two files, for frames 5 and
// 10. Both must decode as PNG at 1280 by 720, the size used here with no --window-size given.
TEST(Screenshots, EveryNthFrameOfAHeadlessRunIsSavedAsAPicture) {
    // The process id keeps test processes running at the same time out of each other's folders.
    const fs::path root = fs::path(testing::TempDir()) / ("gloamward_shots_" + std::to_string(getpid()));
    fs::remove_all(root);
    const fs::path shots = root / "shots";  // made by the run
    const ProcessOutput run =
        RunGloamward({"--headless", "--frames", "10", "--screenshot-dir", shots.string(),
                      "--screenshot-every", "5", "--data-dir", (root / "data").string()});
    EXPECT_EQ(run.exitCode, 0) << run.err;

    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(shots))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order. The zero-padded numbers make name order the
    // same as frame order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"frame-000005.png", "frame-000010.png"}));
    for (const std::string& name : names) {
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        EXPECT_TRUE(platform::ReadPng(shots / name, width, height, pixels, error)) << name << ": " << error;
        EXPECT_EQ(width, 1280);
        EXPECT_EQ(height, 720);
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace gloamward::app
