// Trigger selections fire trigger interactions at once, after a delay or by chance, on one target
// or on every live copy of a template; the interactions run their entries for the id and survive
// what those entries do.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue_fixture.h"
#include "game/animation_event.h"
#include "game/interactable_prefab.h"
#include "game/toolkit_animation_event.h"
#include "game/trigger_interaction.h"
#include "game/trigger_selection.h"
#include "game_fixture.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "play/interaction.h"
#include "world_test.h"

namespace game_test {
namespace {

using Orvelle::Gloamward::InteractablePrefab;
using Orvelle::Gloamward::TriggerInteraction;
using Orvelle::Gloamward::TriggerSelection;
using platform::Engine;
using platform::SceneObject;
using Conditions = TriggerSelection::Conditions;
using Strings = std::vector<std::string>;

// Every test reads its resources from a fresh, empty content folder (interactions look for the
// game's registry when they are created).
class TriggerSelections : public test::CatalogueTest {
  protected:
    // The list behind Notes() outlives a single test, so it is emptied on both sides: leftovers
    // would break the exact comparisons here and in whatever runs next.
    TriggerSelections() { Notes().clear(); }
    ~TriggerSelections() override { Notes().clear(); }

    static TriggerInteraction& Noting(const char* name, std::initializer_list<std::string> ids) {
        return NotingInteraction(SceneObject::Create(name), ids);
    }
    // Runs frames until something is noted (at most 5 s of game clock); the seconds that took,
    // counted to the end of the frame that noted it (the clock advances last in a frame).
    static float SecondsUntilNoted() {
        const float start = Engine::Get().Clock().Time();
        // The 5 s limit keeps a firing that never comes from hanging the run. The caller then gets
        // about 5 s back, which its own upper bound rejects.
        while (Notes().empty() && Engine::Get().Clock().Time() - start < 5.0f)
            Engine::Get().RunFrame();
        return Engine::Get().Clock().Time() - start;
    }
    static constexpr float kFrame = platform::GameClock::kDefaultStep;
};

// The meaning of min depends on the condition: the delay in seconds for Timed, the lower end of
// the range for RangeTimed, and the chance from 0 to 1 for Percentage. Only RangeTimed has a use
// for max in these cases.
struct ConditionCase {
    const char* name;
    Conditions condition;
    float min;
    float max;
    float delay;  // 0: in the firing call
};

class TriggerSelectionConditions : public TriggerSelections,
                                   public ::testing::WithParamInterface<ConditionCase> {};

// A delay of 0 means the note must be there when FireEvents returns, with no frame run. Any other
// delay must leave the list empty at first, then produce one note inside a narrow window.
TEST_P(TriggerSelectionConditions, DecideWhenTheTargetIsReached) {
    const ConditionCase& c = GetParam();
    TriggerSelection selection = Selection(&Noting("lamp", {"on"}), {"on"}, c.condition, c.min, c.max);
    selection.FireEvents();
    if (c.delay == 0.0f) {
        EXPECT_EQ(Notes(), Strings{"lamp:on"});
        return;
    }
    EXPECT_TRUE(Notes().empty());
    const float waited = SecondsUntilNoted();
    EXPECT_GE(waited, c.delay);
    // Firings happen on frame boundaries and the wait is counted to the end of the noting frame,
    // so it overshoots a little. A delay of 0.5 s may therefore measure anything from 0.5 s to 0.5
    // s plus two frames.
    EXPECT_LE(waited, c.delay + 2.0f * kFrame);
    // Runs on well after the note to show that a timed firing does not repeat.
    Engine::Get().RunFrames(60);
    EXPECT_EQ(Notes().size(), 1u) << "once";
}

// Equal ends of 0.5 pin the ranged delay without seeding the generator, and a chance of 1 admits
// every draw, so none of these cases depends on luck.
INSTANTIATE_TEST_SUITE_P(
    Cases, TriggerSelectionConditions,
    ::testing::Values(ConditionCase{"default", Conditions::Default, 0, 0, 0},
                      ConditionCase{"timed 0 at once", Conditions::Timed, 0, 0, 0},
                      ConditionCase{"timed half a second", Conditions::Timed, 0.5f, 0, 0.5f},
                      ConditionCase{"range of one value", Conditions::RangeTimed, 0.5f, 0.5f, 0.5f},
                      ConditionCase{"certain chance", Conditions::Percentage, 1, 0, 0}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(TriggerSelections, ARangeTimedFiringSharesOneDrawnDelayAmongItsTargets) {
    TriggerInteraction& a = Noting("a", {"go"});
    TriggerInteraction& b = Noting("b", {"go"});
    TriggerSelection selection = Selection(&a, {"go"}, Conditions::RangeTimed, 1.0f, 3.0f);
    // InitSelection has to come before the list is reached through the pointer. It leaves the
    // first target in place, which is why a is noted ahead of the added b.
    selection.InitSelection();
    selection.selection->emplace_back(&b);
    platform::SharedRandom().Seed(7);
    // A second generator with the same seed repeats the shared one's sequence, so its first draw
    // is the delay the firing will pick. This holds only while nothing else draws from the shared
    // generator between Seed and FireEvents.
    platform::Random replay(7);
    const float delay = replay.Range(1.0f, 3.0f);
    selection.FireEvents();
    const float waited = SecondsUntilNoted();
    // The wait stops at the end of the first frame that notes anything, so finding both notes here
    // proves they came together. Separate draws for a and b would almost surely put them in
    // different frames.
    EXPECT_EQ(Notes(), (Strings{"a:go", "b:go"})) << "both in the same frame";
    EXPECT_GE(waited, delay);
    EXPECT_LE(waited, delay + 2.0f * kFrame);
    Engine::Get().RunFrames(200);
    EXPECT_EQ(Notes().size(), 2u) << "each target once";
}

TEST_F(TriggerSelections, AChanceFiresExactlyWhenTheDrawIsWithinIt) {
    TriggerSelection half = Selection(&Noting("coin", {"flip"}), {"flip"}, Conditions::Percentage, 0.5f);
    TriggerSelection never = Selection(&Noting("rock", {"flip"}), {"flip"}, Conditions::Percentage, 0.0f);
    // Both generators must stay in step through the loop: each turn takes two shared draws, one
    // for half and one for never, and the replay takes two as well, discarding the second. A
    // selection that drew more or fewer times per firing would shift every later comparison.
    platform::SharedRandom().Seed(42);
    platform::Random replay(42);
    size_t expected = 0;
    for (int i = 0; i < 200; ++i) {
        half.FireEvents();
        // The comparison includes the limit itself, so a draw of exactly 0.5 counts as a hit.
        if (replay.Value() <= 0.5f) ++expected;
        never.FireEvents();
        (void)replay.Value();
    }
    EXPECT_EQ(Notes().size(), expected);
    // About 100 hits in 200 are likely. The wide bounds only rule out a degenerate sequence, where
    // matching the replay would prove little.
    EXPECT_GT(expected, 50u);
    EXPECT_LT(expected, 150u);
    for (const std::string& note : Notes())
        EXPECT_EQ(note, "coin:flip") << "a chance of 0 fires only on a draw of exactly 0";
}

TEST_F(TriggerSelections, EveryIdReachesEveryTargetInOrderIdById) {
    TriggerInteraction& a = Noting("a", {"x", "y"});
    // This target lists its entries the other way round, to show that the order of firing comes
    // from the selection's ids and not from the target's entries.
    TriggerInteraction& b = Noting("b", {"y", "x"});
    TriggerInteraction& c = Noting("c", {"x", "y"});
    TriggerSelection selection = Selection(&a, {"x", "y"});
    selection.InitSelection();
    selection.selection->emplace_back(&b);
    selection.selection->emplace_back(&c);
    selection.FireEvents();
    // The ids form the outer loop and the targets the inner one: x goes to a, b and c before y
    // goes to any of them.
    EXPECT_EQ(Notes(), (Strings{"a:x", "b:x", "c:x", "a:y", "b:y", "c:y"}));

    Notes().clear();
    TriggerSelection unaimed = Selection(nullptr, {"x"});
    unaimed.FireEvents();
    TriggerSelection nothing = Selection(&a, {});
    nothing.FireEvents();
    EXPECT_TRUE(Notes().empty()) << "no target, or no id: nothing";
}

TEST_F(TriggerSelections, AnInteractionRunsEveryEntryOfTheIdAndNeverOneAimedBackAtItself) {
    SceneObject& lamp = SceneObject::Create("lamp");
    Recorder& recorder = lamp.AddComponent<Recorder>();
    TriggerInteraction& self = lamp.AddComponent<TriggerInteraction>();
    TriggerInteraction& bell = Noting("bell", {"ring"});
    self.interactions = {NoteEntry("on", recorder, "first"), NoteEntry("off", recorder, "other id"),
                         NoteEntry("on", recorder, "second")};
    // The first selection would fire the same id on the interaction that is already answering it.
    // It is skipped without stopping the bell's selection after it or the entry's own events.
    self.interactions[0].selections = {Selection(&self, {"on"}), Selection(&bell, {"ring"})};
    self.FireEvent("on");
    EXPECT_EQ(Notes(), (Strings{"bell:ring", "lamp:first", "lamp:second"}))
        << "selections before the events, the one aimed back skipped";
    EXPECT_EQ(self.GetUsedIds(), (Strings{"on", "off"}));
    // Emptying the entries after the first call shows that the answer is kept from then on.
    // Entries therefore have to be complete before the ids are first asked for. The repeated
    // \"on\" is listed once.
    self.interactions.clear();
    EXPECT_EQ(self.GetUsedIds(), (Strings{"on", "off"})) << "cached";
    EXPECT_TRUE(bell.GetUsedIds().size() == 1u);
}

TEST_F(TriggerSelections, ADelayedFiringBelongsToItsTarget) {
    TriggerInteraction& asleep = Noting("asleep", {"wake"});
    TriggerInteraction& gone = Noting("gone", {"wake"});
    TriggerInteraction& awake = Noting("awake", {"wake"});
    for (TriggerInteraction* target : {&asleep, &gone, &awake}) {
        // The selection is local to one turn of the loop and is gone long before its 0.25 s are
        // up, so a pending firing must not need the selection that started it.
        TriggerSelection selection = Selection(target, {"wake"}, Conditions::Timed, 0.25f);
        selection.FireEvents();
    }
    asleep.GetSceneObject().SetActive(false);
    platform::Destroy(&gone.GetSceneObject());
    Engine::Get().RunFrames(30);
    // Waking the target again shows that its pending firing was dropped rather than put off:
    // another 30 frames bring no note from it.
    asleep.GetSceneObject().SetActive(true);
    Engine::Get().RunFrames(30);
    EXPECT_EQ(Notes(), Strings{"awake:wake"});
}

TEST_F(TriggerSelections, FiringSurvivesEntriesThatDestroyTheirInteractionOrTheHolderOfTheList) {
    SceneObject& fuse = SceneObject::Create("fuse");
    Recorder& recorder = fuse.AddComponent<Recorder>();
    TriggerInteraction& self = fuse.AddComponent<TriggerInteraction>();
    // The object goes at once, in the middle of its own entry, taking the recorder and the
    // interaction along. The references fuse, recorder and self must not be used once FireEvents
    // has run.
    recorder.act = [&fuse] { platform::DestroyImmediate(&fuse); };
    self.interactions = {ActEntry("burn", recorder), NoteEntry("burn", recorder, "after")};
    TriggerInteraction& witness = Noting("witness", {"see", "burn"});
    TriggerSelection selection = Selection(&self, {"burn", "see"});
    selection.InitSelection();
    selection.selection->emplace_back(&witness);
    selection.FireEvents();
    // On \"burn\" the fuse destroys itself before its second entry, and the witness still answers.
    // On \"see\" the fuse is no longer there to be reached, so only the witness notes it.
    EXPECT_EQ(Notes(), (Strings{"witness:burn", "witness:see"})) << "the fuse's later entry went with it";

    // A holder whose first selection destroys it: the rest of its list went with it.
    Notes().clear();
    SceneObject& holder = SceneObject::Create("holder");
    Recorder& trigger = holder.AddComponent<Recorder>();
    trigger.act = [&holder] { platform::DestroyImmediate(&holder); };
    auto& events = holder.AddComponent<Orvelle::Gloamward::AnimationEvent>();
    TriggerInteraction& bomb = holder.AddComponent<TriggerInteraction>();
    bomb.interactions = {ActEntry("boom", trigger)};
    // This list lives in a component of the object that its first entry destroys, so the loop over
    // it has to notice the loss before going on to the second entry.
    events.onAnimationEvent = {Selection(&bomb, {"boom"}), Selection(&witness, {"see"})};
    // The holder is passed beside its list so that the call has an owner to go by. The witness
    // outlives the holder, so a note from it would mean the loop had carried on.
    Orvelle::Gloamward::FireEach(events, events.onAnimationEvent);
    EXPECT_TRUE(Notes().empty());
}

TEST_F(TriggerSelections, AnEventListThatThrowsIsLoggedAndTheNextEntryRuns) {
    SceneObject& box = SceneObject::Create("box");
    Recorder& recorder = box.AddComponent<Recorder>();
    // The exception is caught around a single entry: \"open\" throws in the first, leaves one log
    // line, and the second still notes \"still\".
    recorder.act = [] { throw std::runtime_error("stuck lid"); };
    TriggerInteraction& self = box.AddComponent<TriggerInteraction>();
    self.interactions = {ActEntry("open", recorder), NoteEntry("open", recorder, "still")};
    platform::log::Capture log;
    TriggerSelection selection = Selection(&self, {"open"});
    selection.FireEvents();
    EXPECT_EQ(Notes(), Strings{"box:still"});
    ASSERT_EQ(log.Lines().size(), 1u);
    // The line has to name the component type, the object and the exception's own text, which
    // together lead back to the entry at fault.
    EXPECT_NE(log.Lines()[0].find("Orvelle.Gloamward.TriggerInteraction"), std::string::npos)
        << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("'box'"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[0].find("stuck lid"), std::string::npos) << log.Lines()[0];
}

TEST_F(TriggerSelections, AnAnimationEventFiresTheEntryAtItsIndexClampedIntoTheList) {
    auto& events = SceneObject::Create("clip").AddComponent<Orvelle::Gloamward::AnimationEvent>();
    events.FireEvent(0);  // no entries: nothing
    for (const char* name : {"one", "two", "three"})
        events.onAnimationEvent.push_back(Selection(&Noting(name, {"go"}), {"go"}));
    // With three entries the valid indices are 0 to 2, so 7 becomes 2 (\"three\"), -1 becomes 0
    // (\"one\") and 1 stays as it is (\"two\").
    events.FireEvent(7);
    events.FireEvent(-1);
    events.FireEvent(1);
    EXPECT_EQ(Notes(), (Strings{"three:go", "one:go", "two:go"}));

    // The toolkit's copy fires selectors.
    Notes().clear();
    auto& toolkit = SceneObject::Create("toolkit clip").AddComponent<Orvelle::Tools::AnimationEvent>();
    toolkit.FireEvent(3);
    for (const char* name : {"one", "two"}) {
        SceneObject& object = SceneObject::Create(std::string("toolkit ") + name);
        Recorder& recorder = object.AddComponent<Recorder>();
        auto& controller = object.AddComponent<Orvelle::Tools::InteractionController>();
        // The selector finds this container by its name, so the string here and the one in the
        // selection below must agree. Playing it calls Note with \"played\" on the object's
        // recorder.
        Orvelle::Tools::InteractionContainer& play = controller.Resources().emplace_back("play");
        platform::EventArg arg;
        arg.kind = platform::ArgKind::String;
        arg.stringValue = "played";
        play.events.Add(platform::Ref<platform::Object>(&recorder), "Note", arg);
        toolkit.onAnimationEvent.emplace_back(Orvelle::Tools::Selector::Conditions::Default, 0.0f, 0.0f,
                                              &controller, false,
                                              std::vector<Orvelle::Tools::Selector::SelectionPlayType>{
                                                  {"play", Orvelle::Tools::Selector::PlayType::Play}});
    }
    // Two entries leave indices 0 and 1: 9 becomes 1 and -3 becomes 0, hence \"two\" before
    // \"one\".
    toolkit.FireEvent(9);
    toolkit.FireEvent(-3);
    EXPECT_EQ(Notes(), (Strings{"toolkit two:played", "toolkit one:played"}));
}

// A content folder with the game's registry: the template "Lamp" can be addressed globally.
class GlobalTriggerSelections : public TriggerSelections {
  protected:
    void SetUp() override {
        // The base set-up comes first because it provides the empty content folder that the two
        // files below are written into.
        TriggerSelections::SetUp();
        // The event's target 2 is the id of the recorder in the same template, so each copy made
        // from it notes under its own object's name.
        WriteResource("Props/Lamp.prefab", R"({"root": {"components": [
            {"id": 2, "type": "Tests.Recorder"},
            {"id": 3, "type": "Orvelle.Gloamward.TriggerInteraction", "fields": {"interactions": [
                {"idTriggerType": "on", "events": [{"target": 2, "method": "Note", "arg": "on"}]}]}}]}})");
        WriteAsset("InteractablePrefab/Registry", "Orvelle.Gloamward.InteractablePrefab",
                   R"({"prefabs": ["Props/Lamp"]})");
    }
    static platform::ObjectTemplate& Lamp() {
        auto* lamp = platform::Resources::Load<platform::ObjectTemplate>("Props/Lamp");
        EXPECT_NE(lamp, nullptr);
        return *lamp;
    }
};

TEST_F(GlobalTriggerSelections, AGlobalSelectionReachesTheLiveCopiesOfItsTemplateAsTheyComeAndGo) {
    // The selection points at the interaction inside the template, not at a live object. With
    // useGlobal set it only tells which template's copies to fire, so with none alive nothing is
    // noted.
    TriggerSelection global = Selection(Lamp().Root().GetComponent<TriggerInteraction>(), {"on"});
    global.useGlobal = true;
    global.FireEvents();
    EXPECT_TRUE(Notes().empty()) << "no live copy yet";

    SceneObject& first = Lamp().Instantiate();
    SceneObject& second = Lamp().Instantiate();
    NotingInteraction(SceneObject::Create("Lantern"), {"on"});  // not a template name: not registered
    global.FireEvents();
    EXPECT_EQ(Notes(), (Strings{"Lamp:on", "Lamp:on"}));

    // Destroyed at once rather than at a later point, since no frame runs before the next firing
    // and the copy must already be off the list.
    platform::DestroyImmediate(&first);
    Notes().clear();
    global.FireEvents();
    EXPECT_EQ(Notes(), Strings{"Lamp:on"});

    InteractablePrefab* registry = InteractablePrefab::GetDatas();
    ASSERT_NE(registry, nullptr);
    EXPECT_EQ(registry->GetNames(), Strings{"Lamp"});
    // A live copy's interaction leads back to its template's name, while null gives an empty
    // string instead of failing.
    EXPECT_EQ(registry->GetName(second.GetComponent<TriggerInteraction>()), "Lamp");
    EXPECT_EQ(registry->GetName(nullptr), "");
    EXPECT_NE(registry->GetPrefabInteraction("Lamp"), nullptr);
    EXPECT_EQ(registry->GetPrefabInteraction("Lantern"), nullptr);
    {
        platform::log::Capture log;
        // Asked twice on purpose: both calls answer null, but only the first may log.
        EXPECT_EQ(registry->GetTriggerInteraction("Lantern"), nullptr);
        EXPECT_EQ(registry->GetTriggerInteraction("Lantern"), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u) << "an unknown name answers nothing, said once";
        EXPECT_NE(log.Lines()[0].find("no template named 'Lantern'"), std::string::npos) << log.Lines()[0];
    }

    // The candle is alive and would answer \"on\" if fired directly, so the empty list shows that
    // a global selection does not fall back to the object it points at.
    TriggerSelection unlisted = Selection(&NotingInteraction(SceneObject::Create("Candle"), {"on"}), {"on"});
    unlisted.useGlobal = true;
    Notes().clear();
    unlisted.FireEvents();
    EXPECT_TRUE(Notes().empty()) << "a global selection of no listed template has no target";
}

TEST_F(GlobalTriggerSelections, EmptyAndRepeatedTemplatesAreLeftOutWithALineEach) {
    // Replaces the registry written by the set-up. This must happen before any interaction is
    // created, because creating one already looks the registry up.
    WriteAsset("InteractablePrefab/Registry", "Orvelle.Gloamward.InteractablePrefab",
               R"({"prefabs": [null, "Props/Lamp", "Props/Lamp"]})");
    platform::log::Capture log;
    TriggerSelection global = Selection(Lamp().Root().GetComponent<TriggerInteraction>(), {"on"});
    global.useGlobal = true;
    Lamp().Instantiate();
    global.FireEvents();
    // One live copy gives one note, so the repeated entry does not make it fire twice.
    EXPECT_EQ(Notes(), Strings{"Lamp:on"});
    ASSERT_EQ(log.Lines().size(), 2u);
    // The numbers in the log are positions in the list as written: null is 0, the Lamp that is
    // kept is 1 and its repeat is 2.
    EXPECT_NE(log.Lines()[0].find("prefabs[0] is empty; left out"), std::string::npos) << log.Lines()[0];
    EXPECT_NE(log.Lines()[1].find("prefabs[2] repeats the name 'Lamp'; left out"), std::string::npos)
        << log.Lines()[1];
}

}  // namespace
}  // namespace game_test
