// The shipped game played by a finger: from the menu's button into the first level, every pair
// found, the progression steps released by the lantern's runs, and the next-level button leading
// behind the transition screen to the next level; the menu's button resuming a running game and
// starting a new one once the game has ended; a reload keeping the scene and the level.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/background_loader.h"
#include "game/level_manager.h"
#include "game_driver.h"
#include "platform/authoring/scene_loading.h"
#include "sceneflow/transition.h"
#include "tracks/line_follower.h"

namespace {

using Orvelle::Gloamward::BackgroundLoader;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Tools::Transition;
using State = Transition::TransitionState;

// Plays the built game by taps and checks the scene, the level and the state of the menu after
// each stage. Listen() hooks into the transition screen and fills three member vectors that a test
// reads by index, so it belongs after the last transition that should stay out of the record. The
// menu helpers go back to the menu and tell which picture its button shows. A tap that changes the
// scene is followed by SettleAfterLoad() before anything is checked, and objects are looked up
// afresh in the new scene.
class PlayedGame : public e2e::GameDriver {
  protected:
    // Records the screen's phases, with the scene and the level the manager runs at each.
    void Listen() {
        Transition* screen = Transition::Instance();
        ASSERT_NE(screen, nullptr);
        screen->transitionEvent.Add(Transition::TransitionHandler::From(
            [this](platform::Object*, Orvelle::Tools::TransitionEvent& e) {
                // One event adds one entry to each vector, so the same index in all three
                // describes the same moment. A level of -1 means no manager existed then, which
                // keeps it apart from level 0.
                states.push_back(e.state);
                scenes.push_back(SceneName());
                const LevelManager* manager = LevelManager::Instance();
                levels.push_back(manager != nullptr ? manager->actualLevel : -1);
            }));
    }

    // Whether the menu's button shows resume rather than play.
    bool MenuShowsResume() {
        platform::SceneObject* play = Find("Play Picture");
        platform::SceneObject* resume = Find("Resume Picture");
        EXPECT_TRUE(play != nullptr && resume != nullptr);
        // ASSERT macros return without a value and cannot be used in a bool function, so a missing
        // picture is reported above and then answered as "not resume".
        if (play == nullptr || resume == nullptr) return false;
        EXPECT_NE(play->ActiveSelf(), resume->ActiveSelf()) << "the button shows one picture";
        return resume->ActiveSelf();
    }

    void BackToMenu() {
        platform::SceneObject* back = Find("Back");
        ASSERT_NE(back, nullptr);
        Tap(*back);
        ASSERT_TRUE(SettleAfterLoad());
        ASSERT_EQ(SceneName(), "Menu");
        Frames(2);
    }

    std::vector<State> states;
    std::vector<std::string> scenes;
    std::vector<int> levels;
};

// A level can open in either of two scenes. The tests accept both and never count on which one was
// picked.
const std::set<std::string> kFirstLevel{"Bedroom", "Garden"};
const std::set<std::string> kSecondLevel{"Kitchen", "Attic"};

TEST_F(PlayedGame, TheFirstLevelIsWonByTapsAndItsLastStepLeadsBehindTheScreenToTheNextLevel) {
    StartFromMenu();
    const std::string first = SceneName();
    EXPECT_TRUE(kFirstLevel.count(first)) << first;
    EXPECT_EQ(BackgroundLoader::Level(), 0);
    EXPECT_EQ(Places().size(), 4u);

    auto followers = Orvelle::Utils::LineFollower::Followers();
    ASSERT_EQ(followers.size(), 1u) << "the lantern";
    const platform::Ref<Orvelle::Utils::LineFollower> lantern = followers.front();
    // The counter has to be hooked up before the lantern first reaches the end of its line, or the
    // run out at the start would be missed and the total would be 1 instead of 2.
    int lanternRuns = 0;
    lantern->endOfLine.Add(
        Orvelle::Utils::LineFollower::Callbacks::Handler::From([&lanternRuns] { ++lanternRuns; }));

    platform::SceneObject* next = WinLevel();
    ASSERT_NE(next, nullptr);
    const LevelManager* manager = LevelManager::Instance();
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(manager->Percentage(), 100);
    for (const auto& step : manager->progression)
        EXPECT_TRUE(step.Triggered()) << "threshold " << step.progression;
    EXPECT_EQ(lanternRuns, 2) << "out at the start, back after the first pair; the last step follows it";
    ASSERT_TRUE(lantern);
    EXPECT_FALSE(lantern->startMove) << "the lantern rests at the end of its line";

    // Listening starts only now, so the phases that led from the menu into this level are not
    // recorded and the list begins at PreClosing.
    Listen();
    Tap(*next);
    ASSERT_TRUE(SettleAfterLoad());
    const std::string second = SceneName();
    EXPECT_TRUE(kSecondLevel.count(second)) << second;
    EXPECT_EQ(BackgroundLoader::Level(), 1);
    EXPECT_EQ(Places().size(), 6u);

    const std::vector<State> order{State::PreClosing, State::Closing, State::Closed, State::Loaded,
                                   State::PreOpening, State::Opening, State::Open};
    // This has to stop the test on a mismatch: the lines below index the vectors by position, 2
    // for Closed, 3 for Loaded and 4 for PreOpening, and need all seven entries.
    ASSERT_EQ(states, order);
    EXPECT_EQ(scenes[2], first) << "closed over the level that was won";
    EXPECT_EQ(scenes[3], second) << "loaded behind the closed screen";
    // The value is 0 and not -1, so a manager is already there when Loaded is announced.
    EXPECT_EQ(levels[3], 0) << "the new level is handed over after Loaded, while the screen is still closed";
    EXPECT_EQ(levels[4], 1) << "and before the screen starts to open";
}

TEST_F(PlayedGame, TheMenuResumesARunningGameInTheSameSceneAndLevel) {
    StartFromMenu();
    const std::string scene = SceneName();
    Tap(Places().front()->GetSceneObject());  // a game under way
    BackToMenu();
    EXPECT_TRUE(MenuShowsResume()) << "a game is running";

    TapUi(*Find("Play"));
    ASSERT_TRUE(SettleAfterLoad());
    // The level has two scenes to choose from, so the same name shows that the choice was kept,
    // not just the level number.
    EXPECT_EQ(SceneName(), scene) << "a resumed game reloads the scene it left";
    EXPECT_EQ(BackgroundLoader::Level(), 0);
    ASSERT_NE(LevelManager::Instance(), nullptr);
    EXPECT_EQ(LevelManager::Instance()->actualLevel, 0);
    EXPECT_EQ(LevelManager::Instance()->WinGhost(), 0) << "the level starts again, its ghosts not yet found";
}

TEST_F(PlayedGame, EveryLevelIsPlayedToTheClosingSceneAfterWhichTheMenuOffersANewGame) {
    // The menu is loaded directly here because the button has to be looked at before a game is
    // started.
    ASSERT_NE(platform::SceneLoading::LoadScene("Menu"), nullptr);
    Frames(2);
    EXPECT_FALSE(MenuShowsResume()) << "no game yet";
    TapUi(*Find("Play"));
    ASSERT_TRUE(SettleAfterLoad());

    std::vector<size_t> placesPerLevel;
    for (int level = 0; level < 4; ++level) {
        // Checked at the top of each pass, this also proves that the button tapped in the pass
        // before moved the game on by exactly one level.
        ASSERT_EQ(BackgroundLoader::Level(), level);
        placesPerLevel.push_back(Places().size());
        // Each pass wins the level now loaded and gets that level's own button. The fourth one
        // leads to the closing scene instead of a fifth level.
        platform::SceneObject* next = WinLevel();
        ASSERT_NE(next, nullptr) << SceneName();
        Tap(*next);
        ASSERT_TRUE(SettleAfterLoad()) << SceneName();
    }
    EXPECT_EQ(placesPerLevel, (std::vector<size_t>{4, 6, 8, 12}));
    ASSERT_EQ(SceneName(), "Closing");
    EXPECT_FALSE(BackgroundLoader::fullGame()) << "the closing scene ends the game";

    // The party goes back to the menu by itself.
    ASSERT_TRUE(RunUntil([] { return SceneName() == "Menu"; }, 1200));
    // The wait above ends as soon as the menu is the current scene, which can be while the
    // transition screen still covers it, so the screen must finish before the button is read and
    // tapped.
    ASSERT_TRUE(SettleAfterLoad());
    Frames(2);
    EXPECT_FALSE(MenuShowsResume()) << "the game has ended";
    TapUi(*Find("Play"));
    ASSERT_TRUE(SettleAfterLoad());
    EXPECT_TRUE(kFirstLevel.count(SceneName())) << SceneName();
    EXPECT_EQ(BackgroundLoader::Level(), 0);
    // The flag was false at the closing scene, so this shows that Play set it again for the new
    // game.
    EXPECT_TRUE(BackgroundLoader::fullGame());
}

}  // namespace
