// The memory game of one level: ghosts made in pairs and dispatched into the hiding places, taps
// taken two at a time, pairs compared once their ghosts are ready, won ghosts counted and the
// progression steps they earn released one per end-of-line signal.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "audio/banks.h"
#include "game/win_able.h"
#include "level_fixture.h"
#include "param_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"

namespace game_test {
namespace {

using Orvelle::Gloamward::Ghost;
using Orvelle::Gloamward::ObjectGhost;
using Orvelle::Gloamward::WinAble;
using Orvelle::Tools::CoroutineHolder;
using platform::SceneObject;
using Strings = std::vector<std::string>;

struct DispatchCase {
    const char* name;
    int places;
    int kinds;  // selectable for the level
    // The smaller of half the places, rounded down, and the number of kinds: 10 places with 7
    // kinds give 5, with 3 kinds 3, and 9 places give 4 with one place left over.
    int pairs;  // made
};

class Dispatch : public LevelTest, public ::testing::WithParamInterface<DispatchCase> {};

TEST_P(Dispatch, MakesThePairsThatFitAndGivesEachHidingPlaceAtMostOneGhost) {
    const DispatchCase& c = GetParam();
    Build(c.places);
    Start(c.kinds);
    // Called directly, so the whole dispatch can be looked at before any place is selected. In
    // play the first tap brings it about.
    manager->GetGhost();

    std::map<int32_t, int> perKind;
    std::map<std::string, int32_t> kindOfName;
    int placed = 0;
    for (int i = 0; i < c.places; ++i) {
        const Ghost* ghost = GhostOf(i);
        // Places stay empty when the pairs do not fill the row: 10 places with 3 kinds leave 4 of
        // them without a ghost.
        if (ghost == nullptr) continue;
        ++placed;
        ++perKind[ghost->Identifier()];
        SceneObject& object = ghost->GetSceneObject();
        // The root is asked because a template may carry its Ghost on a child, and it is the whole
        // copy that must be hidden.
        EXPECT_FALSE(object.Root().ActiveSelf()) << "made inactive, shown only when tapped";
        const platform::Vector3 at = object.GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, 2.0f * static_cast<float>(i));
        EXPECT_FLOAT_EQ(at.y, 1.0f) << "the hotspot";
        // Named after its template; one name, one kind.
        const auto [known, fresh] = kindOfName.emplace(object.Name(), ghost->Identifier());
        // `emplace` keeps an entry that is already there, so the second ghost with a name is
        // compared with the identifier the first one stored.
        EXPECT_TRUE(fresh || known->second == ghost->Identifier()) << object.Name();
    }
    EXPECT_EQ(placed, 2 * c.pairs);
    EXPECT_EQ(static_cast<int>(perKind.size()), c.pairs);
    for (const auto& [kind, count] : perKind)
        EXPECT_EQ(count, 2) << "every kind made occurs exactly twice";
    // Every ghost made has found a place, so none is left waiting to be handed out.
    EXPECT_TRUE(manager->toDispatch->empty());

    std::vector<Ghost*> before;
    for (int i = 0; i < c.places; ++i)
        before.push_back(GhostOf(i));
    // Every tap may ask for the dispatch again, so a repeated call must not deal the ghosts anew.
    // The pointers, not just the kinds, have to stay the same.
    manager->GetGhost();  // later calls change nothing
    for (int i = 0; i < c.places; ++i)
        EXPECT_EQ(GhostOf(i), before[static_cast<size_t>(i)]);
    EXPECT_EQ(static_cast<int>(Pairs().size()), c.pairs);
}

// The last case has exactly as many kinds as pairs, so both kinds are needed and kind 1, with its
// Ghost on a child, is sure to be among them.
INSTANTIATE_TEST_SUITE_P(Cases, Dispatch,
                         ::testing::Values(DispatchCase{"ten places seven kinds", 10, 7, 5},
                                           DispatchCase{"ten places three kinds", 10, 3, 3},
                                           DispatchCase{"nine places", 9, 7, 4},
                                           DispatchCase{"four places one kind of it on a child", 4, 2, 2}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// Five places make two pairs, and only kinds 0 and 1 are selectable, so both get made. Kind 1 goes
// to places 1 and 3, which ask for it, and the two ghosts of kind 0 are left for places 0 and 2,
// the only ones without a wish.
TEST_F(LevelTest, WantedKindsGoWhereTheyAreWantedAndAKindNotMadeLeavesItsPlaceEmpty) {
    Build(5);
    places[1]->specifyGhost = places[3]->specifyGhost = true;
    places[1]->idGhost = places[3]->idGhost = KindId(1);
    places[4]->specifyGhost = true;
    places[4]->idGhost = KindId(5);  // not selectable in this level
    Start(2);
    manager->GetGhost();
    ASSERT_NE(GhostOf(1), nullptr);
    ASSERT_NE(GhostOf(3), nullptr);
    EXPECT_EQ(GhostOf(1)->GetSceneObject().Name(), KindName(1));
    EXPECT_EQ(GhostOf(3)->GetSceneObject().Name(), KindName(1));
    // Two copies of the template, not one ghost shared by both places.
    EXPECT_NE(GhostOf(1), GhostOf(3));
    EXPECT_EQ(GhostOf(4), nullptr) << "wanted a kind that was not made";
    EXPECT_EQ(GhostOf(0)->GetSceneObject().Name(), KindName(0));
    EXPECT_EQ(GhostOf(2)->GetSceneObject().Name(), KindName(0));

    Tap(4);  // nothing to show there
    // An empty place refuses the tap and does not become the pending selection, so the next tap
    // would still be the first of a pair.
    EXPECT_FALSE(places[4]->triggered);
    EXPECT_EQ(manager->lastSelected, nullptr);
}

TEST_F(LevelTest, AGhostTemplateWithoutAGhostIsNamedAndItsCopiesLeftOut) {
    WriteResource("Ghosts/Bare.prefab", R"({"root": {"children": [{"name": "Body"}]}})");
    // Replaces the fixture's catalogue of eight kinds with one good and one bare entry, before the
    // level manager is built and given its level.
    WriteAsset("Catalogues/GhostsData", "Orvelle.Gloamward.GhostsData",
               R"({"data": [{"prefab": "Ghosts/K0", "id": "kind-0", "name": "Kind 0"},
                            {"prefab": "Ghosts/Bare", "id": "bare", "name": "Bare"}]})");
    Build(4);
    Orvelle::Gloamward::LevelData data;
    // One level, with its scene name and its kinds. It is built by hand because Start can only
    // offer the first kinds of the fixture's catalogue.
    data.levels = {{{"Test"}, {"kind-0", "bare"}}};
    manager->InitLevel(&data, 0);
    // Capturing starts after InitLevel, so the message has to come from making the ghosts.
    platform::log::Capture log;
    manager->GetGhost();
    EXPECT_TRUE(log.Contains("Ghost template 'Bare' carries no Orvelle.Gloamward.Ghost component"));
    // Four places and two kinds would make two pairs. The bare kind yields none, so two places
    // stay empty.
    EXPECT_EQ(Pairs().size(), 1u) << "the good kind is still made and placed";
}

TEST_F(LevelTest, AWonPairWaitsForBothGhostsThenFiresTheGhostsThenTheHidingPlaces) {
    Build(4);
    Start(2);
    Tap(0);  // the first tap dispatches
    // With 4 places and 2 kinds every place is filled. Place 0, already tapped above, therefore
    // has a partner, and `a` is the pending selection.
    const auto [a, b] = Pairs().front();
    ASSERT_EQ(a, 0);
    // Drops the note of the first tap, so the lists below begin with the second ghost.
    Notes().clear();
    Tap(a);
    EXPECT_TRUE(Notes().empty()) << "the pending selection, tapped again, is refused";
    Tap(b);
    const std::string kind = GhostOf(a)->GetSceneObject().Name();
    EXPECT_EQ(Notes(), Strings{kind + ":shown"});
    EXPECT_TRUE(GhostOf(b)->GetSceneObject().ActiveSelf());

    // Only one of the two animations ends. The comparison needs both, so five more frames must
    // bring no new note.
    Ready({a});
    Frames(5);
    EXPECT_EQ(Notes().size(), 1u) << "one ghost still appearing: no comparison";
    Ready({b});
    Frames();
    // The comparison fires the result on both ghosts first. The places have not reported yet,
    // because the win animations it started are still running.
    EXPECT_EQ(Notes(), (Strings{kind + ":shown", kind + ":won", kind + ":won"}));
    EXPECT_EQ(manager->WinGhost(), 0) << "counted once the win animations end";
    // The second round of Ready ends the win animations, and only then do the places win and the
    // count go up.
    Ready({a, b});
    Frames();
    const std::string placeA = "Place " + std::to_string(a);
    const std::string placeB = "Place " + std::to_string(b);
    EXPECT_EQ(Notes(),
              (Strings{kind + ":shown", kind + ":won", kind + ":won", placeA + ":won", placeB + ":won"}));
    EXPECT_EQ(manager->WinGhost(), 2);
    // Two of the four places are won: 2 * 100 / 4 = 50.
    EXPECT_EQ(manager->Percentage(), 50);
    EXPECT_TRUE(places[a]->triggered && places[a]->won);

    Notes().clear();
    // The places stay triggered after a win, so tapping the same pair again starts neither a
    // selection nor a comparison.
    Tap(a);
    Tap(b);
    Frames(3);
    EXPECT_TRUE(Notes().empty()) << "won hiding places are never selected again";
}

TEST_F(LevelTest, AFailedPairHidesNothingByItselfAndMakesBothPlacesSelectableAgain) {
    Build(4);
    Start(2);
    manager->GetGhost();
    const auto pairs = Pairs();
    const int a = pairs[0].first;
    // The first place of another pair always holds a different kind, so this choice is sure to
    // fail.
    const int b = pairs[1].first;  // another kind
    Tap(a);
    Tap(b);
    // Two rounds, as for a won pair: the first ends the appearances and lets the comparison run,
    // the second ends the failure animations and lets the places report.
    Ready({a, b});
    Frames();
    Ready({a, b});
    Frames();
    const std::string kindA = GhostOf(a)->GetSceneObject().Name();
    const std::string kindB = GhostOf(b)->GetSceneObject().Name();
    // Within each stage the order is the order of the taps, and both ghosts come before either
    // place.
    EXPECT_EQ(Notes(),
              (Strings{kindA + ":shown", kindB + ":shown", kindA + ":failed", kindB + ":failed",
                       "Place " + std::to_string(a) + ":failed", "Place " + std::to_string(b) + ":failed"}));
    EXPECT_FALSE(places[a]->triggered);
    EXPECT_FALSE(places[b]->triggered);
    EXPECT_TRUE(GhostOf(a)->GetSceneObject().ActiveSelf()) << "hiding again is the selections' work";
    EXPECT_EQ(manager->WinGhost(), 0);

    // Place `a` is now matched with its true partner, which works only if the failure has cleared
    // its `triggered` flag.
    PlayPair(a, pairs[0].second);
    EXPECT_EQ(manager->WinGhost(), 2) << "a failed place is played again";
}

// Each comparison waits on its own, so one that is held up blocks neither further taps nor later
// pairs. Six places and three kinds give three pairs, of which the first is left waiting on
// purpose.
TEST_F(LevelTest, ATapDuringAComparisonStartsTheNextPairAndGhostsThatNeverEndStayCompared) {
    Build(6);
    Start(3);
    manager->GetGhost();
    const auto pairs = Pairs();
    Tap(pairs[0].first);
    Tap(pairs[0].second);
    Tap(pairs[1].first);
    // The third tap opens a new pair and is not added to the one being compared: once two places
    // are taken, the pending selection is free again.
    EXPECT_EQ(manager->lastSelected.Get(), places[static_cast<size_t>(pairs[1].first)]);
    Tap(pairs[1].second);
    // Only the second pair's ghosts are ended, here for the appearance and below for the win.
    // Those of the first pair go on animating.
    Ready({pairs[1].first, pairs[1].second});
    Frames(2);
    Ready({pairs[1].first, pairs[1].second});
    // Far more frames than a comparison needs, to show that waiting has no time limit and never
    // turns into a result by itself.
    Frames(60);
    EXPECT_EQ(manager->WinGhost(), 2) << "the second pair was compared beside the first";
    EXPECT_TRUE(places[static_cast<size_t>(pairs[0].first)]->triggered);
    EXPECT_TRUE(places[static_cast<size_t>(pairs[0].second)]->triggered) << "still waiting for its ghosts";
    EXPECT_EQ(CoroutineHolder::enumerators.size(), 2u) << "the progression poll and the waiting comparison";
}

TEST_F(LevelTest, ProgressionStepsAreReleasedOnePerEndOfLineInTheOrderTheyWereEarned) {
    Build(4);
    // The manager's object is called "Level", so these notes read "Level:50" and can be told from
    // those of ghosts and places.
    Recorder& steps = manager->GetSceneObject().AddComponent<Recorder>();
    auto& fired = manager->GetSceneObject().AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    for (const char* id : {"0", "50", "100", "line"})
        fired.interactions.push_back(NoteEntry(id, steps, id));
    // One step for each percentage this level can show: 4 places in 2 pairs give 0, 50 and 100.
    for (const int threshold : {0, 50, 100}) {
        auto& step = manager->progression.emplace_back();
        step.progression = threshold;
        step.selections = {Selection(&fired, {std::to_string(threshold)})};
    }
    manager->onEndOfLine = {Selection(&fired, {"line"})};
    // Started only after the steps and the end-of-line selection are in place, since the step for
    // 0 percent is earned right here.
    Start(2);
    EXPECT_TRUE(Notes().empty());
    Frames();
    EXPECT_EQ(Notes(), Strings{"Level:0"}) << "earned at the start, fired in the first frame";

    const auto pairs = Pairs();  // none yet: the first tap dispatches
    EXPECT_TRUE(pairs.empty());
    manager->GetGhost();
    Notes().clear();
    PlayPair(Pairs()[0].first, Pairs()[0].second);
    EXPECT_EQ(manager->Percentage(), 50);
    // The pitch is set before the pair is counted: the first pair plays with the value for 0
    // percent, 0.9, and the second with the one for 50 percent, 1.05.
    EXPECT_FLOAT_EQ(manager->win.Pitch, 0.9f) << "the pitch of the percentage before the pair";
    Notes().clear();
    // The step for 50 is earned by now, but it is held back until a line ends, however many frames
    // go by.
    Frames(10);
    EXPECT_TRUE(Notes().empty()) << "no end of line yet";
    manager->OnEndOfLine();
    // The end-of-line selection fires inside the call. The step it releases follows in a later
    // frame, hence the fixed order of the two notes below.
    EXPECT_EQ(Notes(), Strings{"Level:line"});
    Frames(3);
    EXPECT_EQ(Notes(), (Strings{"Level:line", "Level:50"}));

    PlayPair(Pairs()[1].first, Pairs()[1].second);
    EXPECT_EQ(manager->Percentage(), 100);
    EXPECT_FLOAT_EQ(manager->win.Pitch, 1.05f);
    Notes().clear();
    Frames(10);
    manager->OnEndOfLine();
    Frames(3);
    EXPECT_EQ(Notes(), (Strings{"Level:line", "Level:100"})) << "the steps fired before are skipped";
    // The end-of-line selection fires every time, so the third note is "Level:line" again. No step
    // comes with it, because all three have been fired.
    manager->OnEndOfLine();
    Frames(3);
    EXPECT_EQ(Notes().size(), 3u) << "nothing left to release";
}

// Nine places hold four pairs, so at most 8 can be won: 8 * 100 / 9 = 88.9, cut to 88. The
// threshold of 89 is the lowest one that stays out of reach.
TEST_F(LevelTest, WithAnOddNumberOfPlacesThePercentageNeverReachesAHundred) {
    Build(9);
    auto& step = manager->progression.emplace_back();
    step.progression = 89;
    Start(7);
    manager->GetGhost();
    for (const auto& [a, b] : Pairs())
        PlayPair(a, b);
    EXPECT_EQ(manager->WinGhost(), 8);
    EXPECT_EQ(manager->Percentage(), 88);
    // The signal is given, so a step that was earned would be released now. It stays untriggered
    // because 88 is below 89.
    manager->OnEndOfLine();
    Frames(3);
    EXPECT_FALSE(manager->progression[0].Triggered());
}

TEST_F(LevelTest, AGroupWinsOnceAllItsNearestWinnableDescendantsHaveWon) {
    SceneObject& room = SceneObject::Create("Room");
    // Kept inactive while the groups are put together, so that `triggeredByChildren` and the
    // parent links are set before the components come to life.
    room.SetActive(false);
    WinAble& roomGroup = room.AddComponent<WinAble>();
    roomGroup.triggeredByChildren = true;
    SceneObject& shelf = SceneObject::Create("Shelf");
    shelf.SetParent(&room, false);
    WinAble& shelfGroup = shelf.AddComponent<WinAble>();
    shelfGroup.triggeredByChildren = true;
    room.SetActive(true);
    // Makes the level manager but no places, since the places here must be added under the groups
    // one by one.
    Build(0);
    AddPlace(&room);
    AddPlace(&room);
    AddPlace(&shelf);
    AddPlace(&shelf);
    for (int i = 0; i < 4; ++i) {
        places[static_cast<size_t>(i)]->specifyGhost = true;
        // Integer division gives places 0 and 1 kind 0, and places 2 and 3 kind 1. The pairs are
        // thus known beforehand: one in the room itself, one on the shelf.
        places[static_cast<size_t>(i)]->idGhost = KindId(i / 2);
    }
    Start(2);
    Frames();  // first frames: the groups gather their children
    // The search stops at the nearest winnable object on each branch. The shelf counts as one
    // child of the room and answers for its own two places.
    EXPECT_EQ(roomGroup.children.size(), 3u) << "two places and the shelf, not the shelf's places";
    EXPECT_EQ(shelfGroup.children.size(), 2u);

    PlayPair(2, 3);
    EXPECT_TRUE(shelfGroup.won);
    // The shelf has won, but it is only one of the room's three children.
    EXPECT_FALSE(roomGroup.won);
    PlayPair(0, 1);
    // The last two children have won. The shelf's earlier win still counts, although it came
    // before theirs.
    EXPECT_TRUE(roomGroup.won);
}

TEST_F(LevelTest, SelectionsThatDestroyTheHidingPlaceOrTheLevelManagerEndTheirWalksQuietly) {
    Build(4);
    Start(2);
    manager->GetGhost();
    const auto pairs = Pairs();

    // The ghost's appearance destroys its own hiding place.
    const int doomed = pairs[0].first;
    SceneObject& doomedObject = places[static_cast<size_t>(doomed)]->GetSceneObject();
    // The fixture's places already carry a recorder. It is borrowed to run the destruction when
    // the "burn" interaction calls it.
    Recorder& fuse = *doomedObject.GetComponent<Recorder>();
    fuse.act = [&doomedObject] { platform::DestroyImmediate(&doomedObject); };
    auto& burn = doomedObject.AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    burn.interactions = {ActEntry("burn", fuse)};
    // Put in front of the template's own selection, so the place is already gone when ":shown" is
    // due. The note proves that the rest of the list still ran.
    GhostOf(doomed)->onTouch.insert(GhostOf(doomed)->onTouch.begin(), Selection(&burn, {"burn"}));
    const std::string kind = GhostOf(doomed)->GetSceneObject().Name();
    Tap(doomed);
    EXPECT_EQ(Notes(), Strings{kind + ":shown"}) << "the ghost's walk went on without its place";
    // The tap ends without a pending selection, since its place no longer exists. `places` still
    // holds the old pointer, so from here on only the second pair is used.
    EXPECT_TRUE(manager->lastSelected.IsNull());

    // The second pair's win destroys the level manager before it can count the pair.
    const auto [a, b] = pairs[1];
    SceneObject& levelObject = manager->GetSceneObject();
    // A further recorder, so that the action that destroys the manager does not mix with the
    // place's own notes.
    Recorder& quit = places[static_cast<size_t>(a)]->GetSceneObject().AddComponent<Recorder>();
    quit.act = [&levelObject] { platform::DestroyImmediate(&levelObject); };
    auto& leave = places[static_cast<size_t>(a)]
                      ->GetSceneObject()
                      .AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    leave.interactions = {ActEntry("won", quit)};
    // Place `a` was tapped first and so wins first. Its selection removes the manager while the
    // win of `b` is still to come.
    places[static_cast<size_t>(a)]->onWin.push_back(Selection(&leave, {"won"}));
    Tap(a);
    Tap(b);
    Ready({a, b});
    Frames();
    // The first round ends the appearances, this one the win animations. The places win after it,
    // and the manager is destroyed in the middle of that.
    Ready({a, b});
    Frames(3);
    EXPECT_TRUE(places[static_cast<size_t>(b)]->won) << "the second place still won";
    // Neither the second pair's comparison nor the poll may stay behind, as both would go on
    // working with a destroyed manager.
    EXPECT_EQ(CoroutineHolder::enumerators.size(), 0u) << "the progression poll left with its manager";
}

TEST_F(LevelTest, AComparisonWhoseGhostIsDestroyedWhileItWaitsEndsWithoutAResult) {
    Build(4);
    Start(2);
    manager->GetGhost();
    const auto [a, b] = Pairs().front();
    Tap(a);
    Tap(b);
    // One ghost is ready and the other is not, so the comparison is certain to be waiting when the
    // second ghost disappears.
    Ready({a});
    // The root is destroyed because the Ghost may sit on a child, and removing only that child
    // would leave the rest of the copy in the scene.
    platform::DestroyImmediate(&GhostOf(b)->GetSceneObject().Root());
    Frames(3);
    EXPECT_EQ(CoroutineHolder::enumerators.size(), 1u) << "only the progression poll is left";
    // Without a result the place has neither won nor failed. It keeps its `triggered` flag, which
    // only a failure would clear.
    EXPECT_TRUE(places[static_cast<size_t>(a)]->triggered);
    EXPECT_EQ(manager->WinGhost(), 0);
}

TEST_F(LevelTest, AGhostSelectionThatThrowsIsLoggedAndTheTapGoesOn) {
    // Two places and one kind make a single pair, so place 0 is sure to hold a ghost of kind 0.
    Build(2);
    Start(1);
    manager->GetGhost();
    Recorder& broken = places[0]->GetSceneObject().AddComponent<Recorder>();
    broken.act = [] { throw std::runtime_error("no sprite"); };
    auto& show = places[0]->GetSceneObject().AddComponent<Orvelle::Gloamward::TriggerInteraction>();
    show.interactions = {ActEntry("show", broken)};
    // Put first in the list, so the exception comes before the template's own selection. The
    // ":shown" note then proves that the walk went on past it.
    GhostOf(0)->onTouch.insert(GhostOf(0)->onTouch.begin(), Selection(&show, {"show"}));
    platform::log::Capture log;
    Tap(0);
    EXPECT_TRUE(log.Contains("no sprite"));
    // The entry names the hiding place along with the message of the exception, so the faulty
    // content can be found.
    EXPECT_TRUE(log.Contains("Place 0"));
    EXPECT_EQ(Notes(), Strings{KindName(0) + ":shown"});
    EXPECT_TRUE(places[0]->triggered);
}

// The level's sounds on the built-in banks and source pools.
class LevelSoundTest : public LevelTest {
  protected:
    // Copies the shipped pools, banks and clips into the test's content folder. The base SetUp has
    // to come first, because it prepares the folder and level content these files are added to.
    void SetUp() override {
        LevelTest::SetUp();
        platform::AudioSystem::Get().UseDevice(false);  // silent: sources keep their timing
        const std::filesystem::path shipped = std::filesystem::path(GLOAMWARD_CONTENT_DIR) / "resources";
        std::vector<std::string> paths = {"AudioPool.prefab", "AudioPools/Effects.prefab",
                                          "AudioPools/Music.prefab", "Banks/SoundClips.asset",
                                          "Banks/SoundSources.asset"};
        for (const auto& entry :
             std::filesystem::recursive_directory_iterator(shipped / "Audio"))  // the bank's clips
            if (entry.is_regular_file())
                paths.push_back(std::filesystem::relative(entry.path(), shipped).generic_string());
        for (const std::string& path : paths) {
            // Opened in binary mode, since the list includes audio files whose bytes must not be
            // altered by newline translation.
            std::ifstream file(shipped / path, std::ios::binary);
            WriteResource(path, std::string(std::istreambuf_iterator<char>(file), {}));
        }
    }
    // Sources playing the chime now.
    static int Chimes() {
        std::vector<platform::AudioSource*> sources;
        // Looks through the sources of the whole scene, because the pool decides which of them
        // plays. A source that has had no clip yet is passed over by the null check.
        platform::FindObjectsOfType(sources);
        int playing = 0;
        for (const platform::AudioSource* source : sources) {
            if (source->IsPlaying() && source->Clip() != nullptr && source->Clip()->Name() == "Chime")
                ++playing;
        }
        return playing;
    }
};

TEST_F(LevelSoundTest, EveryWonPairButTheLastPlaysTheWinSound) {
    Build(4);
    // The sound is a choice by name from two banks: which clip to play, and which pool of sources
    // to play it with.
    manager->win.play = Orvelle::Tools::DataEnum_ClipBank(
        platform::Resources::Load<Orvelle::Tools::ClipBank>("Banks/SoundClips"), "Chime");
    manager->win.with = Orvelle::Tools::DataEnum_SourceBank(
        platform::Resources::Load<Orvelle::Tools::SourceBank>("Banks/SoundSources"), "Effects");
    // Two kinds for four places give two pairs, so the first win is an ordinary one and the second
    // completes the level.
    Start(2);
    manager->GetGhost();
    const auto pairs = Pairs();
    PlayPair(pairs[0].first, pairs[0].second);
    EXPECT_EQ(Chimes(), 1);
    Frames(300);  // the chime ends
    // Must hold before going on: a chime left over from the first pair would be counted as the
    // second pair's sound.
    ASSERT_EQ(Chimes(), 0);
    PlayPair(pairs[1].first, pairs[1].second);
    EXPECT_EQ(manager->Percentage(), 100);
    EXPECT_EQ(Chimes(), 0) << "the last pair plays no win sound";
}

}  // namespace
}  // namespace game_test
