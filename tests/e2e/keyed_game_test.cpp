// The shipped game's first level played by the real executable without a finger: with Tab and
// Space alone, and with one switch (Space) while the focus ring scans. The presses are an input
// script of key lines, made one choice at a time: each run plays the presses so far, its events
// file says where the ring stood in which frame, and the next press is timed to that. The last
// run plays the whole script and must show the level won and the next one started; its recording
// must be the script itself.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game_runs.h"
#include "input_script.h"

namespace gloamward::e2e {
namespace {

using nlohmann::json;

// What the ring should stand on, as the events file names it: a button by its object, a hiding
// place by its object, or (an empty place name) any hiding place.
struct Target {
    std::string name;
    bool place = false;
};

bool Names(const json& focus, const Target& target) {
    if (!focus["shown"].get<bool>()) return false;
    if (!target.place) return focus["place"].is_null() && focus["target"] == target.name;
    return !focus["place"].is_null() && (target.name.empty() || focus["place"] == target.name);
}

uint64_t FrameOf(const json& event) { return event["frame"].get<uint64_t>(); }

using EventTest = std::function<bool(const json&)>;
bool Any(const json&) { return true; }

// The first event named `name` after frame `after` that passes `test`, or nothing.
std::optional<json> FirstAfter(const std::vector<json>& events, const std::string& name, uint64_t after,
                               const EventTest& test = Any) {
    for (const json& event : events) {
        if (event["event"] == name && FrameOf(event) > after && test(event)) return event;
    }
    return std::nullopt;
}

// The ghost each place of the level holds, from its dispatch.
std::map<std::string, std::string> GhostsOf(const std::vector<json>& events) {
    std::map<std::string, std::string> ghosts;
    if (const std::optional<json> dispatched = FirstAfter(events, "ghosts_dispatched", 0)) {
        for (const json& place : (*dispatched)["places"])
            ghosts[place["place"]] = place["ghost"].is_string() ? place["ghost"].get<std::string>() : "";
    }
    return ghosts;
}

class KeyedGame : public ::testing::TestWithParam<bool> {
  protected:
    static constexpr const char* kScanSeconds = "0.5";
    // Frames a run goes on past the last press, for the game to answer it and the ring to come
    // round: longer than a pair's comparison, the curtain, and the ring's longest way.
    static constexpr uint64_t kLookAhead = 420;
    // Between two probing Tabs, so that each one's move is a line of its own.
    static constexpr uint64_t kTabEvery = 6;

    bool Scanning() const { return GetParam(); }

    // Runs the game with `script` up to `frames`; its events. `recording`: where it records.
    // Every run starts afresh, with no preferences from the one before.
    std::vector<json> Run(const std::string& script, uint64_t frames, const std::string& recording = {}) {
        std::filesystem::remove_all(folder_.File("data"));
        std::ofstream(folder_.File("keys.txt")) << script;
        std::vector<std::string> args = {"--window-size",  "320x180",
                                         "--seed",         "7",
                                         "--frames",       std::to_string(frames),
                                         "--input-script", folder_.File("keys.txt"),
                                         "--events",       folder_.File("events.jsonl")};
        if (Scanning()) args.insert(args.end(), {"--switch-scan", kScanSeconds});
        if (!recording.empty()) args.insert(args.end(), {"--record-input", recording});
        const ProcessOutput run = RunGloamward(folder_.Args(args));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return ReadEvents(folder_.File("events.jsonl"));
    }

    static void AddPress(std::string& script, const char* key, uint64_t frame) {
        script += std::to_string(frame) + " key down " + key + "\n";
        script += std::to_string(frame + 1) + " key up " + key + "\n";
    }

    // Taps what `pick` names once the game has said `awaited` (an event after the last press that
    // passes `test`): the ring is brought there by Tabs, or waited for while it scans, and Space
    // is pressed in the frame after the events file says the ring stands there. `pick` reads the
    // events of the same run (the ghosts, say). Answers the place or button tapped, or nothing
    // after a failure.
    std::optional<std::string> Choose(const std::function<Target(const std::vector<json>&)>& pick,
                                      const std::string& awaited, const EventTest& test = Any) {
        const uint64_t from = last_ + 2;
        std::string probe = script_;
        if (!Scanning()) {
            for (uint64_t i = 0; i * kTabEvery < kLookAhead; ++i)
                AddPress(probe, "tab", from + i * kTabEvery);
        }
        const std::vector<json> events = Run(probe, from + kLookAhead);
        const std::optional<json> ready = FirstAfter(events, awaited, pressed_, test);
        if (!ready) {
            ADD_FAILURE() << "no " << awaited << " came after frame " << pressed_;
            return std::nullopt;
        }
        const Target target = pick(events);
        // Where the ring stands when the game is ready, then every place it moves to after.
        std::optional<json> standing;
        for (const json& event : events) {
            if (event["event"] == "focus" && FrameOf(event) <= FrameOf(*ready)) standing = event;
        }
        std::optional<json> there;
        if (standing && Names(*standing, target)) {
            there = standing;
        } else {
            there = FirstAfter(events, "focus", FrameOf(*ready),
                               [&target](const json& focus) { return Names(focus, target); });
        }
        if (!there) {
            ADD_FAILURE() << "the ring never came to " << (target.name.empty() ? "a place" : target.name)
                          << " after frame " << FrameOf(*ready);
            return std::nullopt;
        }
        const uint64_t press = std::max({FrameOf(*there), FrameOf(*ready), from - 1}) + 1;
        if (!Scanning()) {
            for (uint64_t at = from; at < press; at += kTabEvery)  // the Tabs that took it there
                AddPress(script_, "tab", at);
        }
        AddPress(script_, "space", press);
        pressed_ = press;
        last_ = press + 1;
        const std::string tapped = target.place ? (*there)["place"] : (*there)["target"];
        presses_.push_back({press, tapped, target.place});
        return tapped;
    }

    RunFolder folder_;
    std::string script_;
    uint64_t pressed_ = 0;  // the frame of the last press
    uint64_t last_ = 0;     // the last frame of the script's presses
    struct Press {
        uint64_t frame;
        std::string target;
        bool place;
    };
    std::vector<Press> presses_;
};

TEST_P(KeyedGame, TheFirstLevelIsWonWithoutAFingerThroughTheRealGame) {
    const auto named = [](std::string name) {
        return [name](const std::vector<json>&) { return Target{name}; };
    };
    const auto isOpen = [](const json& event) { return event["state"] == "Open"; };
    ASSERT_TRUE(Choose(named("Play"), "scene_loaded"));

    // The first place the ring offers once the level shows, then the one of the same ghost; then
    // the others, a pair at a time.
    std::set<std::string> won;
    std::optional<std::string> first = Choose(
        [](const auto&) {
            return Target{"", true};
        },
        "transition", isOpen);
    ASSERT_TRUE(first);
    while (true) {
        const std::string one = *first;
        const std::optional<std::string> two = Choose(
            [&one](const std::vector<json>& events) {
                const std::map<std::string, std::string> ghosts = GhostsOf(events);
                const auto mine = ghosts.find(one);
                for (const auto& [place, ghost] : ghosts) {
                    if (mine != ghosts.end() && place != one && ghost == mine->second)
                        return Target{place, true};
                }
                return Target{"no place of the same ghost as " + one, true};
            },
            "selection", [&one](const json& event) { return event["place"] == one; });
        ASSERT_TRUE(two);
        won.insert({one, *two});
        first.reset();
        const std::optional<std::string> next = Choose(
            [&won](const std::vector<json>& events) {
                for (const auto& [place, ghost] : GhostsOf(events)) {
                    if (!won.contains(place)) return Target{place, true};
                }
                return Target{"Next"};
            },
            "pair_won");
        ASSERT_TRUE(next);
        if (*next == "Next") break;
        first = next;
    }

    // The whole script once more, recorded: the level won pair by pair, the next one started.
    SCOPED_TRACE("the script:\n" + script_);
    const std::vector<json> events = Run(script_, last_ + kLookAhead, folder_.File("recorded.txt"));
    EXPECT_TRUE(EventsNamed(events, "pair_failed").empty());
    const std::vector<json> pairs = EventsNamed(events, "pair_won");
    EXPECT_EQ(pairs.size() * 2, GhostsOf(events).size());
    EXPECT_TRUE(FirstAfter(events, "level_started", 0, [](const json& e) { return e["level"] == 1; }))
        << "the next-level button leads on";

    // Each press tapped where the ring stood: the game selected that place, or left the scene.
    for (const Press& press : presses_) {
        if (!press.place) continue;
        const std::optional<json> selected = FirstAfter(events, "selection", press.frame - 1);
        ASSERT_TRUE(selected) << press.target;
        EXPECT_EQ((*selected)["place"], press.target);
        EXPECT_LE(FrameOf(*selected), press.frame + 3) << press.target;
    }
    // The ring never stood on a place already won.
    std::set<std::string> spent;
    for (const json& event : events) {
        if (event["event"] == "pair_won") {
            spent.insert({event["first"]["place"], event["second"]["place"]});
        } else if (event["event"] == "focus" && event["place"].is_string()) {
            EXPECT_FALSE(spent.contains(event["place"])) << event.dump();
        }
    }
    // Keys alone: the recording holds exactly the script's key presses.
    std::vector<app::ScriptedInputEvent> played, recorded;
    std::string error;
    std::ofstream(folder_.File("played.txt")) << script_;
    ASSERT_TRUE(app::ReadInputScript(folder_.File("played.txt"), played, error)) << error;
    ASSERT_TRUE(app::ReadInputScript(folder_.File("recorded.txt"), recorded, error)) << error;
    EXPECT_EQ(recorded, played);
    for (const app::ScriptedInputEvent& event : played)
        EXPECT_TRUE(event.IsKey());
}

INSTANTIATE_TEST_SUITE_P(Keys, KeyedGame, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "OneSwitch" : "TabAndSpace"; });

}  // namespace
}  // namespace gloamward::e2e
