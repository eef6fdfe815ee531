// The files a run writes as it goes (--record-input, --events): one that does not get all the run
// wrote is named at the end, and a signal that ends the run leaves them whole.

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "command_line.h"
#include "input_recorder.h"
#include "platform/core/log.h"
#include "run_gloamward.h"

namespace gloamward::app {
namespace {

namespace fs = std::filesystem;

std::string Contents(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

std::string LastLine(const std::string& text) {
    const std::size_t start = text.rfind('\n', text.size() >= 2 ? text.size() - 2 : 0);
    return text.substr(start == std::string::npos ? 0 : start + 1);
}

// A full disk (/dev/full takes nothing) is found at the start for the recording, whose header is
// written at once, and at the first flush for the events file; either way the run's last line
// names the option, the file and the fault, and the run exits with 2.
TEST(RunFilesTest, AFileThatCannotBeWrittenWholeIsNamedAndTheRunExitsWithTwo) {
    struct Case {
        std::string option;
        std::string lastLine;
        bool onlyLine;  // refused before the run, as a bad command line is
    };
    const std::vector<Case> cases = {
        {"--record-input", "--record-input: '/dev/full' cannot be written: No space left on device", true},
        {"--events",
         "--events: '/dev/full' cannot be written: No space left on device; the file is not whole", false},
    };
    const fs::path data = fs::path(testing::TempDir()) / ("gloamward_full_" + std::to_string(getpid()));
    for (const Case& test : cases) {
        SCOPED_TRACE(test.option);
        const ProcessOutput run = RunGloamward(
            {"--headless", "--frames", "5", "--data-dir", data.string(), test.option, "/dev/full"});
        EXPECT_EQ(run.exitCode, kUsageExitCode);
        EXPECT_EQ(LastLine(run.err), "gloamward: " + test.lastLine + "\n") << run.err;
        if (test.onlyLine) {
            EXPECT_EQ(run.err, LastLine(run.err));
        }
    }
    fs::remove_all(data);
}

// Forty finger moves at each poll, a line of the recording each.
class MovingFinger final : public platform::InputBackend {
  public:
    void Poll(std::vector<platform::InputEvent>& events) override {
        for (int i = 0; i < 40; ++i)
            events.push_back(
                {platform::InputEvent::Kind::TouchMoved, 0, {640.5f + static_cast<float>(i), 360}});
    }
};

// Records into `file` while the process's files may not grow past 16 KiB, then tells on stderr
// what was logged and what closing said, and ends the process.
[[noreturn]] void RecordPastAFileSizeLimit(const std::string& file) {
    signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the process
    const rlimit limit{16 * 1024, 16 * 1024};
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string error;
    const std::unique_ptr<InputRecorder> recorder = InputRecorder::Open(file, "a test", error);
    if (recorder == nullptr) std::_Exit(3);
    MovingFinger finger;
    recorder->SetSource(&finger);
    platform::log::Capture log;
    std::vector<platform::InputEvent> events;
    for (int poll = 0; poll < 200; ++poll) {
        events.clear();
        recorder->Poll(events);
    }
    const bool whole = recorder->Close(error);
    fmt::print(stderr, "{} log line(s): {}\nclosed: {}\n", log.Lines().size(),
               log.Lines().empty() ? "" : log.Lines()[0], whole ? "whole" : error);
    std::_Exit(0);
}

// A disk that fills up during the run (here: a process whose files may not grow past a limit):
// the recording stops there, said once in the log, and closing it names the fault.
TEST(RunFilesTest, ARecordingThatStopsTakingWritesMidRunIsSaidOnceAndNamedAtItsClose) {
    const std::string file = testing::TempDir() + "gloamward_recorded_" + std::to_string(getpid()) + ".txt";
    EXPECT_EXIT(RecordPastAFileSizeLimit(file), testing::ExitedWithCode(0),
                "1 log line\\(s\\): --record-input: '.*' cannot be written any more \\(File too large\\); "
                "the rest of the run is not recorded\nclosed: cannot be written: File too large\n");
    std::filesystem::remove(file);
}

// A run without a frame budget is ended by each signal that asks a program to end, after keys it
// was given: the recording holds them, and the events file what was told, every line whole.
TEST(RunFilesTest, ASignalThatEndsTheRunLeavesTheRecordingAndTheEventsWhole) {
    const fs::path root = fs::path(testing::TempDir()) / ("gloamward_signal_" + std::to_string(getpid()));
    fs::remove_all(root);
    fs::create_directories(root);
    { std::ofstream(root / "script.txt") << "2 key down tab\n3 key up tab\n4 key down tab\n"; }
    struct Case {
        int signal;
        const char* name;
    };
    const std::vector<Case> cases = {{SIGHUP, "SIGHUP"}, {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    std::vector<std::unique_ptr<RunningGloamward>> runs;
    for (const Case& test : cases) {
        const fs::path folder = root / test.name;
        // No --frames: the run goes on, paced, until it is told to end.
        runs.push_back(std::make_unique<RunningGloamward>(std::vector<std::string>{
            "--headless", "--scene", "Bedroom", "--window-size", "640x360", "--seed", "1", "--data-dir",
            (folder / "data").string(), "--input-script", (root / "script.txt").string(), "--record-input",
            (folder / "recorded.txt").string(), "--events", (folder / "events.jsonl").string()}));
    }
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        const fs::path folder = root / cases[i].name;
        // The events file is flushed after each frame that wrote to it: once it tells of the
        // focus ring that the second Tab moved on, the first Tab's down and up have been recorded
        // (though perhaps not yet written).
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (Contents(folder / "events.jsonl").find("\"frame\":4,\"event\":\"focus\"") ==
                   std::string::npos &&
               !runs[i]->Ended() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        runs[i]->Signal(cases[i].signal);
        const ProcessOutput run = runs[i]->Wait();
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_NE(run.err.find(std::string(cases[i].name) + ": quitting"), std::string::npos) << run.err;

        const std::string recorded = Contents(folder / "recorded.txt");
        EXPECT_NE(recorded.find("\n2 key down tab\n3 key up tab\n"), std::string::npos) << recorded;
        const std::string events = Contents(folder / "events.jsonl");
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events.back(), '\n');
        std::istringstream lines(events);
        for (std::string line; std::getline(lines, line);)
            EXPECT_TRUE(nlohmann::json::accept(line)) << line;
        EXPECT_NE(events.find("\"event\":\"focus\""), std::string::npos) << events;
    }
    fs::remove_all(root);
}

}  // namespace
}  // namespace gloamward::app
