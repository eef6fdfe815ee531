/*
 * Steps through a level list by keeping the list, index and scene name in class-wide state and
 * giving the transition screen that name with WaitForLevel as its poll. Each accepted request
 * clears done before the screen is asked. The first poll after that holds StartLevel, which passes
 * the list and index to the level manager, waits a frame and sets done again.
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
    // The static local runs the lambda once per process, so the entry points can all call this and
    // still add a single hook.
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
    std::string scene = data->GetLevel(0);
    if (scene.empty()) {
        ReportNoScene("LoadGame", *data, 0);
        return;
    }
    // State changes only from here on, so a missing list or scene name leaves the running game as
    // it was.
    level = 0;
    toLoad = platform::Ref<LevelData>(data);
    done = false;
    fullGame_ = true;
    lastLevel = std::move(scene);
    LoadBehindScreen(delay);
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
    // The scene is drawn at random, so the name checked here is the one kept in lastLevel; a
    // second call could draw another. ReloadLevel reuses the kept name.
    std::string scene = data->GetLevel(level + 1);
    if (scene.empty()) {
        ReportNoScene("LoadNextLevel", *data, level + 1);
        return;
    }
    done = false;
    ++level;
    lastLevel = std::move(scene);
    LoadBehindScreen(delay);
}

void BackgroundLoader::LoadNextLevel(LevelData* data, int from, float delay) {
    RegisterReset();
    // The shorter form reads its list and index from class state, so both are stored before the
    // call; from = 2 asks for level 3.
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
    done = false;
    platform::log::Info("try reload");
    LoadBehindScreen(delay);
}

void BackgroundLoader::LoadBehindScreen(float delay) {
    if (Orvelle::Tools::Transition* screen = Orvelle::Tools::Transition::Instance())
        screen->LoadSceneByName_Transition(lastLevel, &BackgroundLoader::WaitForLevel, delay);
}

bool BackgroundLoader::WaitForLevel() {
    RegisterReset();
    // While the routine waits its frame, running stops a second start; afterwards done does.
    if (!running && !done) Orvelle::Tools::CoroutineHolder::HoldCoroutine(StartLevel());
    return done;
}

platform::Routine BackgroundLoader::StartLevel() {
    if (running) co_return;
    running = true;
    // A scene without a level manager still reaches done, so the poll can answer true.
    if (LevelManager* manager = LevelManager::Instance()) manager->InitLevel(toLoad.Get(), level);
    co_await platform::NextFrame{};
    done = true;
    running = false;
}

void BackgroundLoader::EndGame() {
    RegisterReset();
    // Cleared before the signal, so its handlers already read fullGame() as false. The list and
    // index stay.
    fullGame_ = false;
    GameSignals::gameEnded.Raise();
}

LevelData* BackgroundLoader::ToLoad() { return toLoad.Get(); }

bool BackgroundLoader::IsFinished() {
    const LevelData* data = toLoad.Get();
    // With three levels, index 2 still counts as unfinished; an empty list is finished at index 0.
    return data == nullptr || level >= static_cast<int32_t>(data->levels.size());
}

}  // namespace Orvelle::Gloamward
