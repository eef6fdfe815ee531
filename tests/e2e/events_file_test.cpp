// The events file of a whole game of the small test game, played by the autoplay bot: every line
// in the form the README gives, and the lines together telling the game as it went.

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "game_runs.h"

namespace gloamward::e2e {
namespace {

using nlohmann::json;

// Each event and the fields it has besides "frame" and "event", with their JSON types.
const std::map<std::string, std::map<std::string, json::value_t>> kFields = {
    {"scene_loaded", {{"scene", json::value_t::string}}},
    {"level_started", {{"level", json::value_t::number_unsigned}, {"scene", json::value_t::string}}},
    {"ghosts_dispatched", {{"level", json::value_t::number_unsigned}, {"places", json::value_t::array}}},
    {"selection", {{"place", json::value_t::string}, {"ghost", json::value_t::string}}},
    {"pair_won", {{"first", json::value_t::object}, {"second", json::value_t::object}}},
    {"pair_failed", {{"first", json::value_t::object}, {"second", json::value_t::object}}},
    {"percentage",
     {{"percentage", json::value_t::number_unsigned},
      {"won", json::value_t::number_unsigned},
      {"total", json::value_t::number_unsigned}}},
    {"progression_step",
     {{"step", json::value_t::number_unsigned}, {"threshold", json::value_t::number_unsigned}}},
    {"transition", {{"state", json::value_t::string}}},
    {"game_ended", {}},
};

TEST(EventsFileTest, AWholeGameIsToldInOrderWithEveryEventInItsForm) {
    RunFolder folder;
    const ProcessOutput run = RunGloamward(folder.Args(
        {"--content", kSmallGame, "--autoplay", "--seed", "3", "--events", folder.File("events.jsonl")}));
    ASSERT_EQ(run.exitCode, 0) << run.err;
    Summary summary;
    ASSERT_TRUE(ReadSummary(run.out, summary)) << run.out;
    const std::vector<json> events = ReadEvents(folder.File("events.jsonl"));
    ASSERT_FALSE(events.empty());

    // The form: frames from 1 that never go back, known events with exactly their fields.
    unsigned long frame = 1;
    for (const json& event : events) {
        SCOPED_TRACE(event.dump());
        ASSERT_TRUE(event.contains("frame") && event["frame"].is_number_unsigned());
        EXPECT_GE(event["frame"].get<unsigned long>(), frame);
        frame = event["frame"].get<unsigned long>();
        const auto known = kFields.find(event.value("event", ""));
        ASSERT_NE(known, kFields.end());
        EXPECT_EQ(event.size(), known->second.size() + 2);
        for (const auto& [field, type] : known->second) {
            ASSERT_TRUE(event.contains(field)) << field;
            EXPECT_EQ(event[field].type(), type) << field;
        }
    }
    EXPECT_EQ(events.front(), (json{{"frame", 1}, {"event", "scene_loaded"}, {"scene", "Menu"}}));
    EXPECT_EQ(frame, static_cast<unsigned long>(summary.frames))
        << "the bot stops once the menu is open again";

    // The scenes: the menu, the two levels, the closing scene, the menu again; every load behind
    // the screen, whose phases come in their order.
    std::vector<std::string> scenes;
    for (const json& event : EventsNamed(events, "scene_loaded"))
        scenes.push_back(event["scene"]);
    ASSERT_EQ(scenes.size(), 5u);
    EXPECT_EQ(scenes[0], "Menu");
    EXPECT_EQ(scenes[1], "Four");
    EXPECT_TRUE(scenes[2] == "Six" || scenes[2] == "SixMirrored") << scenes[2];
    EXPECT_EQ(scenes[3], "End");
    EXPECT_EQ(scenes[4], "Menu");
    const std::vector<json> phases = EventsNamed(events, "transition");
    ASSERT_EQ(phases.size(), 4 * 7u);
    const std::vector<std::string> order = {"PreClosing", "Closing", "Closed", "Loaded",
                                            "PreOpening", "Opening", "Open"};
    for (size_t i = 0; i < phases.size(); ++i)
        EXPECT_EQ(phases[i]["state"], order[i % 7]) << i;

    // Each level: started behind the screen, its ghosts dispatched in pairs, then pairs of
    // selections, each compared as the dispatch says, until every hiding place is won.
    const std::vector<json> started = EventsNamed(events, "level_started");
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0]["level"], 0);
    EXPECT_EQ(started[0]["scene"], scenes[1]);
    EXPECT_EQ(started[1]["level"], 1);
    EXPECT_EQ(started[1]["scene"], scenes[2]);
    const std::vector<json> dispatched = EventsNamed(events, "ghosts_dispatched");
    ASSERT_EQ(dispatched.size(), 2u);
    int pairs = 0;
    int misses = 0;
    size_t level = 0;
    std::map<std::string, std::string> ghosts;  // this level's hiding places and their ghosts
    std::set<std::string> won;
    std::vector<json> selections;
    int lastPercentage = 0;
    for (const json& event : events) {
        SCOPED_TRACE(event.dump());
        const std::string name = event["event"];
        if (name == "ghosts_dispatched") {
            level = event["level"];
            ghosts.clear();
            won.clear();
            lastPercentage = 0;
            std::map<std::string, int> kinds;
            for (const json& place : event["places"]) {
                ghosts[place["place"]] = place["ghost"];
                ++kinds[place["ghost"]];
            }
            EXPECT_EQ(ghosts.size(), level == 0 ? 4u : 6u);
            for (const auto& [kind, count] : kinds)
                EXPECT_EQ(count, 2) << kind;
        } else if (name == "selection") {
            EXPECT_EQ(event["ghost"], ghosts.at(event["place"]));
            EXPECT_EQ(won.count(event["place"]), 0u) << "a won hiding place is not selected again";
            selections.push_back(event);
        } else if (name == "pair_won" || name == "pair_failed") {
            ASSERT_EQ(selections.size(), 2u);
            EXPECT_EQ(event["first"],
                      (json{{"place", selections[0]["place"]}, {"ghost", selections[0]["ghost"]}}));
            EXPECT_EQ(event["second"],
                      (json{{"place", selections[1]["place"]}, {"ghost", selections[1]["ghost"]}}));
            EXPECT_EQ(name == "pair_won", selections[0]["ghost"] == selections[1]["ghost"]);
            if (name == "pair_won") {
                ++pairs;
                won.insert(selections[0]["place"].get<std::string>());
                won.insert(selections[1]["place"].get<std::string>());
            } else {
                ++misses;
            }
            selections.clear();
        } else if (name == "percentage") {
            EXPECT_EQ(event["total"], ghosts.size());
            EXPECT_EQ(event["won"], won.size());
            EXPECT_EQ(event["percentage"], won.size() * 100 / ghosts.size());
            EXPECT_GT(event["percentage"], lastPercentage);
            lastPercentage = event["percentage"];
        } else if (name == "progression_step") {
            EXPECT_EQ(lastPercentage, 100) << "the only step waits for the whole level";
            EXPECT_EQ(event["threshold"], 100);
        }
    }
    EXPECT_EQ(EventsNamed(events, "progression_step").size(), 2u);
    EXPECT_EQ(pairs, 2 + 3);
    EXPECT_EQ(summary.pairs, pairs);
    EXPECT_EQ(summary.misses, misses);
    EXPECT_EQ(summary.levels, 2);

    // The end: once, as the closing scene is made.
    const std::vector<json> ended = EventsNamed(events, "game_ended");
    ASSERT_EQ(ended.size(), 1u);
    EXPECT_EQ(ended[0]["frame"], EventsNamed(events, "scene_loaded")[3]["frame"]);
}

}  // namespace
}  // namespace gloamward::e2e
