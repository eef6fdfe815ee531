// The autoplay bot plays the real game from the menu to the end, seed after seed, through the real
// input path; a seed plays the same game every time, a recorded game replays to the same events,
// and a game that does not finish says where it stood.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "game_runs.h"

namespace gloamward::e2e {
namespace {

using nlohmann::json;

const std::string kGame = GLOAMWARD_CONTENT_DIR;

// The number of levels of the game's level list.
size_t LevelCount() {
    std::ifstream in(kGame + "/resources/Levels/LevelData.asset");
    const json list = json::parse(in, nullptr, false);
    return list.is_object() ? list["fields"]["levels"].size() : 0;
}

// A small frame keeps drawing cheap under the sanitizers; the bot taps where the camera shows
// things, whatever the frame's size.
std::vector<std::string> AutoplayArgs(const RunFolder& folder, int seed, const std::string& events) {
    return folder.Args({"--window-size", "320x180", "--autoplay", "--seed", std::to_string(seed), "--events",
                        folder.File(events)});
}

class AutoplayGame : public ::testing::TestWithParam<int> {};

TEST_P(AutoplayGame, PlaysEveryLevelFromTheMenuToTheEndAndBack) {
    RunFolder folder;
    const ProcessOutput run = RunGloamward(AutoplayArgs(folder, GetParam(), "events.jsonl"));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Summary summary;
    ASSERT_TRUE(ReadSummary(run.out, summary)) << run.out;
    const std::vector<json> events = ReadEvents(folder.File("events.jsonl"));

    // Every level in order, each one's ghosts all found: a pair per two hiding places.
    const size_t levels = LevelCount();
    ASSERT_GE(levels, 2u);
    const std::vector<json> started = EventsNamed(events, "level_started");
    ASSERT_EQ(started.size(), levels);
    for (size_t i = 0; i < levels; ++i)
        EXPECT_EQ(started[i]["level"], i);
    int pairs = 0;
    for (const json& dispatch : EventsNamed(events, "ghosts_dispatched"))
        pairs += static_cast<int>(dispatch["places"].size()) / 2;
    EXPECT_EQ(summary.levels, static_cast<int>(levels));
    EXPECT_EQ(summary.pairs, pairs);
    EXPECT_EQ(static_cast<int>(EventsNamed(events, "pair_won").size()), pairs);
    EXPECT_EQ(static_cast<int>(EventsNamed(events, "pair_failed").size()), summary.misses);
    EXPECT_EQ(EventsNamed(events, "percentage").back()["percentage"], 100);

    // From the menu, through the closing scene, back to the menu.
    const std::vector<json> scenes = EventsNamed(events, "scene_loaded");
    ASSERT_GE(scenes.size(), levels + 3);
    EXPECT_EQ(scenes.front()["scene"], scenes.back()["scene"]);
    EXPECT_EQ(EventsNamed(events, "game_ended").size(), 1u);
    EXPECT_EQ(events.back()["frame"], summary.frames);
}

INSTANTIATE_TEST_SUITE_P(Seeds, AutoplayGame, ::testing::Range(1, 21),
                         [](const auto& info) { return "Seed" + std::to_string(info.param); });

TEST(AutoplayTest, TheSameSeedPlaysTheSameGameAndAnotherSeedAnother) {
    RunFolder folder;
    for (const char* events : {"first.jsonl", "second.jsonl"}) {
        const ProcessOutput run = RunGloamward(AutoplayArgs(folder, 4, events));
        ASSERT_EQ(run.exitCode, 0) << run.err;
    }
    const ProcessOutput other = RunGloamward(AutoplayArgs(folder, 5, "other.jsonl"));
    ASSERT_EQ(other.exitCode, 0) << other.err;
    const std::string first = ReadFile(folder.File("first.jsonl"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first, ReadFile(folder.File("second.jsonl")));
    EXPECT_NE(first, ReadFile(folder.File("other.jsonl")));
}

TEST(AutoplayTest, ARecordedGameReplaysToTheSameEvents) {
    RunFolder folder;
    std::vector<std::string> record = AutoplayArgs(folder, 6, "played.jsonl");
    record.insert(record.end(), {"--record-input", folder.File("taps.txt")});
    const ProcessOutput played = RunGloamward(record);
    ASSERT_EQ(played.exitCode, 0) << played.err;
    Summary summary;
    ASSERT_TRUE(ReadSummary(played.out, summary)) << played.out;

    const ProcessOutput replayed = RunGloamward(
        folder.Args({"--window-size", "320x180", "--seed", "6", "--input-script", folder.File("taps.txt"),
                     "--frames", std::to_string(summary.frames), "--events", folder.File("replayed.jsonl")}));
    ASSERT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, "");
    const std::string events = ReadFile(folder.File("played.jsonl"));
    ASSERT_NE(events.find("\"game_ended\""), std::string::npos);
    EXPECT_EQ(ReadFile(folder.File("replayed.jsonl")), events);
}

TEST(AutoplayTest, AGameThatDoesNotFinishSaysWhereItStoodAndExitsWithOne) {
    struct Case {
        std::vector<std::string> args;
        std::string line;
    };
    const std::vector<Case> cases = {
        // The frame budget ends it while the first transition runs.
        {{"--frames", "60"},
         "autoplay: not finished within 60 frames, in scene 'Menu': waiting for the transition "
         "screen to open\n"},
        // A level scene opened on its own: its level is never started, and nothing starts a game.
        {{"--scene", "Four"},
         "autoplay: stuck after 3601 frames, nothing happened for 60 s of game time, in scene "
         "'Four': nothing on screen starts the game\n"},
    };
    for (const Case& test : cases) {
        RunFolder folder;
        std::vector<std::string> args = folder.Args({"--content", kSmallGame, "--autoplay", "--seed", "1"});
        args.insert(args.end(), test.args.begin(), test.args.end());
        const ProcessOutput run = RunGloamward(args);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        const size_t last = run.err.rfind('\n', run.err.size() - 2);
        EXPECT_EQ(run.err.substr(last == std::string::npos ? 0 : last + 1), test.line) << run.err;
    }
}

}  // namespace
}  // namespace gloamward::e2e
