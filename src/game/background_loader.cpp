/*
 * Moves the game from level to level behind a transition screen, keeping its progress in static
 * state. Each load request checks its input, takes a snapshot with Current, writes the new state
 * and calls LoadBehindScreen, which gives the transition the scene name, WaitForLevel as its
 * readiness check and a callback that restores the snapshot if loading fails. WaitForLevel starts
 * StartLevel, which hands the level to the scene's LevelManager and sets `done` one frame later.
 * `done` must therefore be false before the screen is asked to load.
 */
#include "game/background_loader.h"

#include <string>
#include <utility>

#include "game/catalogue/level_data.h"
#include "game/game_signals.h"
#include "game/level_manager.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "runtime/coroutine_holder.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward {

namespace {

void ReportNoScene(const char* request, const LevelData& data, int level) {
    platform::log::Error(std::string(request) + ": level " + std::to_string(level) + " of " +
                         platform::log::Quoted(data.Name()) + " names no scene; nothing is loaded");
}

}  // namespace

void BackgroundLoader::RegisterReset() {
    // The local static adds the hook once, however many entry points call this. The hook leaves
    // `done` true, meaning no level is pending, so WaitForLevel starts nothing.
    static const bool registered = [] {
        platform::Engine::Get().AddResetHook([] {
            toLoad = {};
            level = 0;
            running = false;
            done = true;
            fullGame_ = false;
            lastLevel.clear();
        });
        return true;
    }();
    (void)registered;
}

void BackgroundLoader::LoadGame(LevelData* data, float delay) {
    RegisterReset();
    if (data == nullptr) {
        platform::log::Error("LoadGame: no level list is given; nothing is loaded");
        return;
    }
    // The scene is looked up before any state is written, so a refused request leaves the current
    // game as it was.
    std::string scene = data->GetLevel(0);
    if (scene.empty()) {
        ReportNoScene("LoadGame", *data, 0);
        return;
    }
    // Must precede the assignments below, or a failed load would restore the new game instead of
    // the old one.
    const Game before = Current();
    level = 0;
    toLoad = platform::Ref<LevelData>(data);
    done = false;
    fullGame_ = true;
    lastLevel = std::move(scene);
    LoadBehindScreen(delay, before);
}

void BackgroundLoader::LoadNextLevel(float delay) {
    RegisterReset();
    const LevelData* data = toLoad.Get();
    if (data == nullptr) {
        platform::log::Error("LoadNextLevel: no game is running; nothing is loaded");
        return;
    }
    if (!data->HasNextLevel(level)) {
        platform::log::Error("LoadNextLevel: level " + std::to_string(level) + " is the last of " +
                             platform::log::Quoted(data->Name()) + "; nothing is loaded");
        return;
    }
    std::string scene = data->GetLevel(level + 1);
    if (scene.empty()) {
        ReportNoScene("LoadNextLevel", *data, level + 1);
        return;
    }
    const Game before = Current();
    done = false;
    // From level 2, the scene of level 3 was checked above and `level` now becomes 3, the number
    // StartLevel passes on.
    ++level;
    lastLevel = std::move(scene);
    LoadBehindScreen(delay, before);
}

// `from` is the level being left: 2 asks for level 3. A null list is reported by the overload
// called below.
void BackgroundLoader::LoadNextLevel(LevelData* data, int from, float delay) {
    RegisterReset();
    toLoad = platform::Ref<LevelData>(data);
    level = from;
    LoadNextLevel(delay);
}

void BackgroundLoader::ReloadLevel(float delay) {
    RegisterReset();
    if (lastLevel.empty()) {
        platform::log::Error("ReloadLevel: no level was loaded yet; nothing is loaded");
        return;
    }
    const Game before = Current();
    // The list, level and scene name stay as they are, so StartLevel hands over the same level
    // again.
    done = false;
    platform::log::Info("try reload");
    LoadBehindScreen(delay, before);
}

BackgroundLoader::Game BackgroundLoader::Current() { return {toLoad, level, done, fullGame_, lastLevel}; }

void BackgroundLoader::LoadBehindScreen(float delay, Game before) {
    Orvelle::Tools::Transition* screen = Orvelle::Tools::Transition::Instance();
    if (screen == nullptr) return;
    // The scene cannot be loaded: the screen opens again on the scene the player is in, and the
    // game is again the one that scene belongs to, so the menu's resumption and the next-level
    // button go on from there.
    auto restore = [before = std::move(before)] {
        // The callback owns its snapshot because it can run after this call has returned. If
        // loading level 3 from level 2 fails, `level` is 2 again and ReloadLevel uses that level's
        // scene.
        toLoad = before.toLoad;
        level = before.level;
        done = before.done;
        fullGame_ = before.fullGame;
        lastLevel = before.lastLevel;
    };
    screen->LoadSceneByName_Transition(lastLevel, &BackgroundLoader::WaitForLevel, delay, std::move(restore));
}

bool BackgroundLoader::WaitForLevel() {
    RegisterReset();
    // Starts the hand-over only when it is neither under way nor complete; later calls just report
    // `done`.
    if (!running && !done) Orvelle::Tools::CoroutineHolder::HoldCoroutine(StartLevel());
    return done;
}

platform::Routine BackgroundLoader::StartLevel() {
    // Ends a second routine that was started before the first had set `running`.
    if (running) co_return;
    running = true;
    // A manager that has its level already belongs to a scene played before, not to the new one.
    LevelManager* manager = LevelManager::Instance();
    if (manager != nullptr && manager->LevelStarted()) {
        platform::log::Error(
            "StartLevel: the level manager on " + platform::log::Quoted(manager->GetSceneObject().Path()) +
            " has started its level already; level " + std::to_string(level) + " is not handed to it");
    } else if (manager != nullptr) {
        manager->InitLevel(toLoad.Get(), level);
    }
    // Gives the scene one frame after InitLevel before the level counts as ready. This point is
    // reached without a manager too, so such a scene does not keep the screen waiting.
    co_await platform::NextFrame{};
    // No suspension separates these two lines, so WaitForLevel cannot find both flags false and
    // start again.
    done = true;
    running = false;
}

void BackgroundLoader::EndGame() {
    RegisterReset();
    // Cleared before the signal, so listeners already see the full game as over. The list and
    // level are kept for ToLoad and IsFinished.
    fullGame_ = false;
    GameSignals::gameEnded.Raise();
}

LevelData* BackgroundLoader::ToLoad() { return toLoad.Get(); }

bool BackgroundLoader::IsFinished() {
    const LevelData* data = toLoad.Get();
    // With three levels, 2 is the last and not finished, while 3 is. The cast keeps the comparison
    // signed, so a negative level does not count as finished.
    return data == nullptr || level >= static_cast<int32_t>(data->levels.size());
}

}  // namespace Orvelle::Gloamward
