#pragma once
// `BackgroundLoader`: the level sequencer. A game walks the level list of a LevelData: level 0,
// then each next level, each time one of the level's scenes drawn at random, always loaded behind
// the transition screen. While the screen is still closed over the new scene, the level is handed
// to that scene's level manager (InitLevel), and the screen opens one frame later, on a ready
// level. All of its state is class-wide and lasts for the process (a world reset clears it).
//
// Readiness (WaitForLevel, the predicate the screen polls once the scene is loaded): `done` is
// cleared by every load request and set one frame after the level manager received the level;
// `running` brackets the level start routine, so each load starts it exactly once.
//
// Full-game mode is set by LoadGame and cleared by EndGame (the closing scene's EndGameNotifier);
// while it is set and levels remain, the menu offers to resume.
//
// Requests that cannot go anywhere are refused with an error line and change nothing: a next
// level or a reload before any game, and a next level past the end of the list (the last level's
// scene must not offer it). A request the screen refuses because a transition runs still changes
// the level and the scene to load, as a refused request always has. A scene the screen cannot
// load puts everything back as it was before the request: the screen opens again on the scene
// the player was in, and no level manager is handed a level.

#include <cstdint>
#include <string>

#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Orvelle::Gloamward {

class LevelData;

class BackgroundLoader {
  public:
    BackgroundLoader() = delete;

    // A new game: level 0 of `data`.
    static void LoadGame(LevelData* data, float delay);
    // The next level of the running list.
    static void LoadNextLevel(float delay);
    // The level after `from` of `data` (no operation of the game calls this form).
    static void LoadNextLevel(LevelData* data, int from, float delay);
    // The scene loaded last, again, with the same level index.
    static void ReloadLevel(float delay);
    // The screen's readiness predicate: starts the level start routine once per load.
    static bool WaitForLevel();
    static void EndGame();

    // No game started, or every level of it passed.
    static bool IsFinished();
    static bool fullGame() { return fullGame_; }
    static void fullGame(bool value) { fullGame_ = value; }

    // The running game, for the menu and for tests.
    static LevelData* ToLoad();
    static int32_t Level() { return level; }
    static const std::string& LastLevel() { return lastLevel; }
    static bool Done() { return done; }
    static bool Running() { return running; }

  private:
    // The class-wide state, as a request found it.
    struct Game {
        platform::Ref<LevelData> toLoad;
        int32_t level;
        bool done;
        bool fullGame;
        std::string lastLevel;
    };
    static Game Current();
    // Loads `lastLevel` behind the screen, `WaitForLevel` holding it closed; `before` comes back
    // when the scene cannot be loaded.
    static void LoadBehindScreen(float delay, Game before);
    // Hands the level to the new scene's level manager, then one frame later sets `done`.
    static platform::Routine StartLevel();
    static void RegisterReset();

    static inline platform::Ref<LevelData> toLoad;
    static inline int32_t level = 0;
    static inline bool running = false;
    static inline bool done = true;
    static inline bool fullGame_ = false;
    static inline std::string lastLevel;
};

}  // namespace Orvelle::Gloamward
