// Trigger interactions that fire each other, or themselves, with no delay: the firing already in
// progress for that interaction and id refuses the repeat (one log line naming them) instead of
// recursing until the stack gives out, and everything that is no such repeat still fires.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/trigger_interaction.h"
#include "game/trigger_selection.h"
#include "game_fixture.h"
#include "param_names.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

namespace game_test {
namespace {

using Orvelle::Gloamward::TriggerInteraction;
using Orvelle::Gloamward::TriggerSelection;
using platform::Engine;
using platform::SceneObject;
using Strings = std::vector<std::string>;

// The interactions "a" to "d", each noting every id it answers.
struct Board {
    TriggerInteraction& a = NotingInteraction(SceneObject::Create("a"), {"x", "y"});
    TriggerInteraction& b = NotingInteraction(SceneObject::Create("b"), {"x", "y"});
    TriggerInteraction& c = NotingInteraction(SceneObject::Create("c"), {"x", "y"});
    TriggerInteraction& d = NotingInteraction(SceneObject::Create("d"), {"x", "y"});
};

// Makes the first entry of `from` for `id` also fire `ids` on `to`.
void Wire(TriggerInteraction& from, const std::string& id, TriggerInteraction& to, Strings ids,
          TriggerSelection::Conditions condition = TriggerSelection::Conditions::Default, float min = 0.0f) {
    for (TriggerInteraction::Tuple& entry : from.interactions) {
        if (entry.idTriggerType != id) continue;
        entry.selections.push_back(Selection(&to, std::move(ids), condition, min));
        return;
    }
}

// Makes the first entry of `from` for `id` also call FireEvent(`fired`) on `to` from its event list.
void WireEvent(TriggerInteraction& from, const std::string& id, TriggerInteraction& to,
               const std::string& fired) {
    platform::EventArg arg;
    arg.kind = platform::ArgKind::String;
    arg.stringValue = fired;
    for (TriggerInteraction::Tuple& entry : from.interactions) {
        if (entry.idTriggerType == id) {
            entry.events.Add(platform::Ref<platform::Object>(&to), "FireEvent", arg);
            return;
        }
    }
}

struct CycleCase {
    const char* name;
    std::function<void(Board&)> wire;
    Strings notes;    // of one firing of a's "x"
    Strings refused;  // "<object>:<id>" named by the one log line, if any
};

class TriggerCycles : public test::WorldTest, public ::testing::WithParamInterface<CycleCase> {
  protected:
    TriggerCycles() { Notes().clear(); }
    ~TriggerCycles() override { Notes().clear(); }
};

TEST_P(TriggerCycles, RefuseOnlyTheRepeatOfAFiringInProgressAndSayItOnce) {
    const CycleCase& c = GetParam();
    Board board;
    c.wire(board);
    platform::log::Capture log;
    // Fired again every frame: the chain is the same each time, and so is the refusal.
    for (int frame = 0; frame < 5; ++frame) {
        Notes().clear();
        board.a.FireEvent("x");
        EXPECT_EQ(Notes(), c.notes) << "frame " << frame;
        Engine::Get().RunFrame();
    }
    ASSERT_EQ(log.Lines().size(), c.refused.size()) << (log.Lines().empty() ? "" : log.Lines()[0]);
    for (size_t i = 0; i < c.refused.size(); ++i) {
        const std::string object = c.refused[i].substr(0, c.refused[i].find(':'));
        const std::string id = c.refused[i].substr(c.refused[i].find(':') + 1);
        EXPECT_NE(log.Lines()[i].find(object + ": refused to fire '" + id + "'"), std::string::npos)
            << log.Lines()[i];
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerCycles,
    ::testing::Values(CycleCase{"two that fire each other",
                                [](Board& w) {
                                    Wire(w.a, "x", w.b, {"y"});
                                    Wire(w.b, "y", w.a, {"x"});
                                },
                                {"b:y", "a:x"},
                                {"a:x"}},
                      CycleCase{"a ring of three through an event list",
                                [](Board& w) {
                                    Wire(w.a, "x", w.b, {"x"});
                                    WireEvent(w.b, "x", w.c, "y");
                                    Wire(w.c, "y", w.a, {"x"});
                                },
                                {"b:x", "c:y", "a:x"},
                                {"a:x"}},
                      CycleCase{"an event list that fires its own id",
                                [](Board& w) { WireEvent(w.a, "x", w.a, "x"); },
                                {"a:x"},
                                {"a:x"}},
                      CycleCase{"its own other id, and that one back",
                                [](Board& w) {
                                    WireEvent(w.a, "x", w.a, "y");
                                    WireEvent(w.a, "y", w.a, "x");
                                },
                                {"a:x", "a:y"},
                                {"a:x"}},
                      // No repeat in progress: the same id on other targets, and one target reached twice one
                      // way after the other.
                      CycleCase{"the same id along a chain",
                                [](Board& w) {
                                    Wire(w.a, "x", w.b, {"x"});
                                    Wire(w.b, "x", w.c, {"x"});
                                },
                                {"c:x", "b:x", "a:x"},
                                {}},
                      CycleCase{"a diamond",
                                [](Board& w) {
                                    Wire(w.a, "x", w.b, {"y"});
                                    Wire(w.a, "x", w.c, {"y"});
                                    Wire(w.b, "y", w.d, {"x"});
                                    Wire(w.c, "y", w.d, {"x"});
                                },
                                {"d:x", "b:y", "d:x", "c:y", "a:x"},
                                {}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(TriggerCycles, ADelayedFiringBackIsNoCycleAndKeepsGoing) {
    Board board;
    // a fires b after a little less than a frame, and b fires a back at once: once per frame.
    Wire(board.a, "x", board.b, {"y"}, TriggerSelection::Conditions::Timed, 0.001f);
    Wire(board.b, "y", board.a, {"x"});
    platform::log::Capture log;
    board.a.FireEvent("x");
    EXPECT_EQ(Notes(), Strings{"a:x"});
    Engine::Get().RunFrames(3);
    // b answers (its selections first, then its notes) on the second frame and on every one after.
    EXPECT_EQ(Notes(), (Strings{"a:x", "a:x", "b:y", "a:x", "b:y"}));
    EXPECT_TRUE(log.Lines().empty()) << log.Lines()[0];
}

}  // namespace
}  // namespace game_test
