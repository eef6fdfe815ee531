#pragma once
// Whole games of the real executable, each run in a folder of its own (its data folder and the
// files it writes), and the events file read back as JSON objects.

#include <gtest/gtest.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/run_gloamward.h"

namespace gloamward::e2e {

using app::ProcessOutput;
using app::RunGloamward;

// The small game of tests/e2e/content: a menu, a level of four hiding places, one of six (in two
// scenes), a closing scene with a way home.
inline const std::string kSmallGame = std::string(GLOAMWARD_TESTS_DIR) + "/e2e/content";

class RunFolder {
  public:
    // Named after the running test, so that parallel tests never share one.
    RunFolder() {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(test->test_suite_name()) + "_" + test->name();
        for (char& c : name) {
            if (c == '/') c = '_';
        }
        path_ = std::filesystem::path(testing::TempDir()) /
                ("gloamward_" + name + "_" + std::to_string(getpid()));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~RunFolder() { std::filesystem::remove_all(path_); }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;

    std::string File(const std::string& name) const { return (path_ / name).string(); }
    // The options every run of a test shares: headless, its own data folder.
    std::vector<std::string> Args(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--headless", "--data-dir", File("data")};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }

  private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every line of an events file; a line that is no JSON object fails the test.
inline std::vector<nlohmann::json> ReadEvents(const std::string& file) {
    std::vector<nlohmann::json> events;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
        EXPECT_TRUE(event.is_object()) << line;
        if (event.is_object()) events.push_back(std::move(event));
    }
    return events;
}

// The events named `name`, in order.
inline std::vector<nlohmann::json> EventsNamed(const std::vector<nlohmann::json>& events,
                                               const std::string& name) {
    std::vector<nlohmann::json> found;
    for (const nlohmann::json& event : events) {
        if (event.value("event", "") == name) found.push_back(event);
    }
    return found;
}

// The counts of the autoplay summary line "autoplay: levels=L pairs=P misses=M frames=F"; false
// when `out` is not exactly that line.
struct Summary {
    int levels = -1;
    int pairs = -1;
    int misses = -1;
    long frames = -1;
};
inline bool ReadSummary(const std::string& out, Summary& summary) {
    char end = 0;
    return std::sscanf(out.c_str(), "autoplay: levels=%d pairs=%d misses=%d frames=%ld%c", &summary.levels,
                       &summary.pairs, &summary.misses, &summary.frames, &end) == 5 &&
           end == '\n' && out.find('\n') == out.size() - 1;
}

}  // namespace gloamward::e2e
