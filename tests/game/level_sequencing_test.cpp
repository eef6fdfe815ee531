// A game walks its level list behind the real transition screen: each load hands the level to the
// new scene's level manager while the screen is closed and opens one frame later; the menu offers
// a new game or a resumption; the back key and the states table answer authored events.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/background_loader.h"
#include "game/catalogue/level_data.h"
#include "game/game_states.h"
#include "game/home_button.h"
#include "game/level_manager.h"
#include "game/load_level.h"
#include "game/main_states.h"
#include "game/menu_launch_game.h"
#include "game_fixture.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "sceneflow/transition.h"
#include "world_test.h"

namespace game_test {
namespace {

using Orvelle::Gloamward::BackgroundLoader;
using Orvelle::Gloamward::LevelData;
using Orvelle::Gloamward::LevelManager;
using Orvelle::Tools::Transition;
using platform::Engine;
using platform::SceneObject;
using State = Transition::TransitionState;

std::string ActiveScene() { return Engine::Get().Scenes().ActiveScene().Name(); }

// What a subscriber of the screen saw at one phase.
struct Seen {
    State state;
    std::string scene;
    // The fields are copied while the event runs, because the scene, the readiness and the manager
    // have moved on by the time a test looks at them.
    bool done;     // the level sequencer's readiness
    int level;     // the running level manager's level, -1 without one
    bool started;  // its step earned at the start has fired: InitLevel ran a frame ago or more
};

// The content of tests/game/content, in frames of 0.125 s, the start scene and its screen loaded.
class LevelSequencing : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Resources::SetContentRoot(GLOAMWARD_TESTS_DIR "/game/content");
        // A fixed step makes a delay last the same number of frames on each run: 0.5 s is four
        // frames.
        Engine::Get().Clock().SetFixedStep(0.125f);
        Notes().clear();
        ASSERT_NE(platform::SceneLoading::LoadScene("Start"), nullptr);
        Engine::Get().RunFrame();  // the screen claims the single instance
        screen = Transition::Instance();
        ASSERT_NE(screen, nullptr);
        // The handler holds the vector's address, so a test may clear the vector between loads and
        // go on recording into it.
        std::vector<Seen>* into = &seen;
        screen->transitionEvent.Add(Transition::TransitionHandler::From([into](platform::Object*, auto& e) {
            const LevelManager* manager = LevelManager::Instance();
            into->push_back(
                {e.state, ActiveScene(), BackgroundLoader::Done(),
                 manager != nullptr ? manager->actualLevel : -1,
                 manager != nullptr && !manager->progression.empty() && manager->progression[0].Triggered()});
        }));
        levels = platform::Resources::Load<LevelData>("Levels/Game");
        ASSERT_NE(levels, nullptr);
    }
    void TearDown() override {
        Notes().clear();
        platform::Resources::Clear();
        // The content root is shared by the whole test program, so the usual one is put back for
        // the tests that follow.
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    }
    // Runs frames until the screen is idle again.
    void Settle() {
        // The bound of 200 frames, 25 s at this step, turns a screen that stays busy into a failed
        // test instead of an endless loop.
        for (int i = 0; i < 200 && screen->loading; ++i)
            Engine::Get().RunFrame();
        // A failed ASSERT leaves this helper but not the test that called it, which runs on with
        // its next statement.
        ASSERT_FALSE(screen->loading);
    }
    // Gives the first event with this state, so a test that makes several loads clears the list
    // before the one it wants to look at. The reference points into the vector and holds until the
    // next event is recorded or the list is cleared.
    const Seen& At(State state) const {
        for (const Seen& s : seen) {
            if (s.state == state) return s;
        }
        // Static, so that the reference returned for a missing event stays valid. The failure is
        // recorded without stopping the test, which then compares against zeroed fields.
        static const Seen none{};
        ADD_FAILURE() << "no event " << static_cast<int>(state);
        return none;
    }

    Transition* screen = nullptr;
    LevelData* levels = nullptr;
    std::vector<Seen> seen;
};

// Checks what holds right after the request, then what the screen's subscriber saw on the way,
// then the step to the second level. Done is false from the request through Loaded and true by
// PreOpening, which keeps the screen closed until the level runs.
TEST_F(LevelSequencing, ANewGameLoadsAFirstLevelSceneAndOpensOnItOnceTheLevelHasStarted) {
    BackgroundLoader::LoadGame(levels, 0.0f);
    EXPECT_FALSE(BackgroundLoader::Done());
    EXPECT_TRUE(BackgroundLoader::fullGame());
    Settle();
    const std::string scene = ActiveScene();
    // The first level may come up in either scene, so the name is read back and compared with
    // LastLevel instead of being fixed.
    EXPECT_TRUE(scene == "LevelA" || scene == "LevelB") << scene;
    EXPECT_EQ(BackgroundLoader::LastLevel(), scene);

    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(At(State::Loaded).scene, scene);
    EXPECT_FALSE(At(State::Loaded).done) << "closed until the level has started";
    EXPECT_TRUE(At(State::PreOpening).done);
    EXPECT_TRUE(At(State::PreOpening).started) << "the level manager had the level a frame before";
    EXPECT_EQ(At(State::PreOpening).level, 0);
    EXPECT_EQ(LevelManager::Instance()->toPlay.size(), 0u) << "the level was handed over once";

    BackgroundLoader::LoadNextLevel(0.0f);
    Settle();
    EXPECT_EQ(ActiveScene(), "LevelC");
    EXPECT_EQ(LevelManager::Instance()->actualLevel, 1);
    // Level 1 is the last of this list, yet the game does not count as finished while that level
    // is the current one.
    EXPECT_FALSE(BackgroundLoader::IsFinished());
}

TEST_F(LevelSequencing, AReloadLoadsTheSameSceneAgainWithTheSameLevel) {
    BackgroundLoader::LoadGame(levels, 0.0f);
    Settle();
    BackgroundLoader::LoadNextLevel(0.0f);
    Settle();
    // Kept for comparing addresses and not read through again, since the reload replaces the scene
    // that holds this manager.
    const LevelManager* before = LevelManager::Instance();
    // Without this, At would find the PreOpening of the first load, whose level is 0, and not that
    // of the reload.
    seen.clear();
    platform::log::Capture log;
    BackgroundLoader::ReloadLevel(0.0f);
    // Checked before a frame has run: the message is logged by the request itself.
    EXPECT_TRUE(log.Contains("try reload"));
    Settle();
    EXPECT_EQ(ActiveScene(), "LevelC");
    EXPECT_NE(LevelManager::Instance(), before) << "a fresh scene";
    EXPECT_EQ(At(State::PreOpening).level, 1);
    EXPECT_EQ(BackgroundLoader::Level(), 1);
}

// The extra subscriber asks the predicate twice within one Loaded event. The first call starts the
// level and answers false, Running is then true, and the second call still answers false because
// no frame has passed since the start.
TEST_F(LevelSequencing, TheReadinessPredicateStartsTheLevelOnceAndHoldsUntilAFrameAfterIt) {
    BackgroundLoader::LoadGame(levels, 0.0f);
    // Asked at Loaded and again in the same frame: one level start, then true a frame later.
    std::vector<bool> answers;
    screen->transitionEvent.Add(Transition::TransitionHandler::From([&answers](platform::Object*, auto& e) {
        // The handler runs for the other phases too, and answers from those would spoil the
        // expected list of three.
        if (e.state != State::Loaded) return;
        answers.push_back(BackgroundLoader::WaitForLevel());
        answers.push_back(BackgroundLoader::Running());
        answers.push_back(BackgroundLoader::WaitForLevel());
    }));
    Settle();
    // Compared before the next load below, whose own Loaded event adds further answers.
    EXPECT_EQ(answers, (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(BackgroundLoader::WaitForLevel());
    Engine::Get().RunFrames(3);
    EXPECT_TRUE(BackgroundLoader::WaitForLevel()) << "true until the next load request";
    EXPECT_EQ(LevelManager::Instance()->toPlay.size(), 0u);
    // Still the seven events of a single transition: asking the predicate more often does not make
    // the screen repeat a phase.
    EXPECT_EQ(seen.size(), 7u);
    EXPECT_TRUE(LevelManager::Instance()->progression[0].Triggered());

    BackgroundLoader::LoadNextLevel(0.0f);
    EXPECT_FALSE(BackgroundLoader::Done());
    Settle();
}

// Two kinds of refusal are covered: requests before a game exists, and a request for a level past
// the end of the list. In both, the reason is logged at once and the screen stays idle.
TEST_F(LevelSequencing, RequestsThatCannotGoAnywhereAreRefusedAndChangeNothing) {
    platform::log::Capture log;
    BackgroundLoader::LoadNextLevel(0.0f);
    BackgroundLoader::ReloadLevel(0.0f);
    EXPECT_TRUE(log.Contains("LoadNextLevel: no game is running"));
    EXPECT_TRUE(log.Contains("ReloadLevel: no level was loaded yet"));
    EXPECT_FALSE(screen->loading);
    EXPECT_TRUE(BackgroundLoader::IsFinished()) << "no game started";

    BackgroundLoader::LoadGame(levels, 0.0f);
    Settle();
    BackgroundLoader::LoadNextLevel(0.0f);
    Settle();
    // Drops the earlier messages, so that the first line printed on failure belongs to the request
    // under test.
    log.Clear();
    BackgroundLoader::LoadNextLevel(0.0f);
    EXPECT_TRUE(log.Contains("level 1 is the last of 'Game'")) << (log.Lines().empty() ? "" : log.Lines()[0]);
    EXPECT_FALSE(screen->loading);
    // The refused request moves neither the level index nor the readiness, so the last level stays
    // playable.
    EXPECT_EQ(BackgroundLoader::Level(), 1);
    EXPECT_TRUE(BackgroundLoader::Done());
}

// The next level's scene is missing: the screen opens again on the level just played, whose level
// manager keeps its own level, and the game is as it was, so that a reload still works. A first
// level that is missing leaves the start scene with no game running.
TEST_F(LevelSequencing, ALevelWhoseSceneCannotBeLoadedLeavesThePlayerAndTheGameWhereTheyWere) {
    auto* broken = platform::Resources::Load<LevelData>("Levels/Broken");
    ASSERT_NE(broken, nullptr);
    BackgroundLoader::LoadGame(broken, 0.0f);
    Settle();
    ASSERT_EQ(ActiveScene(), "LevelA");
    // Held across the failed load so that the same manager can be tested for being there, and then
    // asked which level it has.
    const platform::Ref<LevelManager> played(LevelManager::Instance());

    // The first load, which succeeded, left a Loaded event here, and the loop below would trip
    // over it.
    seen.clear();
    platform::log::Capture log;
    BackgroundLoader::LoadNextLevel(0.0f);
    Settle();
    EXPECT_TRUE(log.Contains("scene 'Nowhere' cannot be loaded")) << testing::PrintToString(log.Lines());
    EXPECT_EQ(ActiveScene(), "LevelA");
    ASSERT_TRUE(played);
    EXPECT_EQ(played->actualLevel, 0) << "the finished level's manager was handed the next level";
    EXPECT_EQ(At(State::PreOpening).scene, "LevelA");
    for (const Seen& s : seen)
        EXPECT_NE(s.state, State::Loaded);
    // The index must stay at 0 along with the scene. If it had moved to 1, the reload further down
    // would ask for the missing scene again.
    EXPECT_EQ(BackgroundLoader::Level(), 0);
    EXPECT_EQ(BackgroundLoader::LastLevel(), "LevelA");
    EXPECT_TRUE(BackgroundLoader::Done());

    BackgroundLoader::ReloadLevel(0.0f);
    Settle();
    EXPECT_EQ(ActiveScene(), "LevelA");
    EXPECT_NE(LevelManager::Instance(), played.Get()) << "a fresh scene";
    EXPECT_EQ(LevelManager::Instance()->actualLevel, 0);

    ASSERT_NE(platform::SceneLoading::LoadScene("Start"), nullptr);
    // Ends the running game first, so that fullGame shows what the failed request left behind and
    // not the earlier game. The level list survives this call, as the ToLoad check expects.
    BackgroundLoader::EndGame();
    BackgroundLoader::LoadGame(platform::Resources::Load<LevelData>("Levels/Unreachable"), 0.0f);
    Settle();
    EXPECT_EQ(ActiveScene(), "Start");
    EXPECT_FALSE(BackgroundLoader::fullGame()) << "the menu offers a new game, not a resumption";
    EXPECT_EQ(BackgroundLoader::ToLoad(), broken) << "the game before the request";
}

TEST_F(LevelSequencing, TheMenuOffersANewGameOrAResumption) {
    SceneObject& menu = SceneObject::Create("Menu");
    Recorder& recorder = menu.AddComponent<Recorder>();
    auto& play = menu.AddComponent<Orvelle::Gloamward::MenuLaunchGame>();
    platform::EventArg full;
    full.kind = platform::ArgKind::String;
    full.stringValue = "new game";
    platform::EventArg resume = full;
    resume.stringValue = "resume";
    play.onFullGame.Add(platform::Ref<platform::Object>(&recorder), "Note", full);
    play.onResumeGame.Add(platform::Ref<platform::Object>(&recorder), "Note", resume);
    play.OnClick();  // before any game
    // Has to come before the first load, which would otherwise take the menu and its recorder away
    // with the start scene.
    Engine::Get().Scenes().KeepAcrossLoads(menu);

    BackgroundLoader::LoadGame(levels, 0.0f);
    Settle();
    play.OnClick();                                                // during a game
    ASSERT_NE(platform::SceneLoading::LoadScene("End"), nullptr);  // the closing scene ends it
    EXPECT_FALSE(BackgroundLoader::fullGame());
    play.OnClick();
    // The three clicks in order: before a game, during it, and after the closing scene. The middle
    // one alone finds a game to resume.
    EXPECT_EQ(Notes(), (std::vector<std::string>{"Menu:new game", "Menu:resume", "Menu:new game"}));
}

TEST_F(LevelSequencing, LoadLevelButtonsStartAGameGoOnAndReloadWithTheirLook) {
    SceneObject& buttons = SceneObject::Create("Buttons");
    Engine::Get().Scenes().KeepAcrossLoads(buttons);
    // No action is set here, so this button relies on the default one, which starts a game from
    // its own list.
    auto& start = buttons.AddComponent<Orvelle::Gloamward::LoadLevel>();
    start.levelsToLoad = platform::Ref<LevelData>(levels);
    start.transitionSelect = 3;
    auto& next = buttons.AddComponent<Orvelle::Gloamward::LoadLevel>();
    next.toDo = Orvelle::Gloamward::LoadLevel::Action::Level;
    next.transitionSelect = 1;
    auto& again = buttons.AddComponent<Orvelle::Gloamward::LoadLevel>();
    again.toDo = Orvelle::Gloamward::LoadLevel::Action::Reload_Level;
    again.delayTransition = 0.5f;

    start.OnClickEvent();
    // Read before the frames run, since the click itself writes the chosen look to the screen. The
    // same holds for preDelay below.
    EXPECT_FLOAT_EQ(screen->transitionSelect.delay, 3.0f) << "the look travels in the select trigger";
    Settle();
    next.OnClickEvent();
    EXPECT_FLOAT_EQ(screen->transitionSelect.delay, 1.0f);
    Settle();
    EXPECT_EQ(ActiveScene(), "LevelC");
    again.OnClickEvent();
    EXPECT_FLOAT_EQ(screen->preDelay, 0.5f);
    Settle();
    EXPECT_EQ(ActiveScene(), "LevelC");
    EXPECT_EQ(BackgroundLoader::Level(), 1);
}

TEST_F(LevelSequencing, TheBackKeyAndTheStatesTableAnswerAuthoredEvents) {
    platform::ScriptedInputBackend keys;
    // The backend lives on this function's stack, so it is taken out again below, before it goes
    // out of scope.
    platform::Input::Get().SetBackend(&keys);
    SceneObject& home = SceneObject::Create("Home");
    Recorder& recorder = home.AddComponent<Recorder>();
    auto& back = home.AddComponent<Orvelle::Gloamward::HomeButton>();
    platform::EventArg arg;
    arg.kind = platform::ArgKind::String;
    arg.stringValue = "back";
    back.onPressBack.Add(platform::Ref<platform::Object>(&recorder), "Note", arg);
    Engine::Get().RunFrames(2);
    keys.KeyPress(platform::KeyCode::Escape);
    // Escape goes down once and three frames run, yet a single note is expected: the button
    // answers the press, not the key being held.
    Engine::Get().RunFrames(3);
    keys.KeyPress(platform::KeyCode::A);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(Notes(), std::vector<std::string>{"Home:back"}) << "once, for the frame it went down";
    platform::Input::Get().SetBackend(nullptr);

    Orvelle::Gloamward::MainStates states;
    states.enumCorresp = {"game", "menu", "cinematic"};
    states.SetState(static_cast<int>(Orvelle::Gloamward::MainStates::MainStatesEnum::Cinematic));
    Orvelle::Gloamward::GameStates* game = Orvelle::Gloamward::GameStates::Instance();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->currentState, "cinematic");
    platform::log::Capture log;
    // The table has three names, for values 0 to 2, so 3 is the first value without one. It is
    // logged and the current state is kept.
    states.SetState(3);
    EXPECT_EQ(game->currentState, "cinematic");
    EXPECT_TRUE(log.Contains("no state for value 3"));
}

}  // namespace
}  // namespace game_test
