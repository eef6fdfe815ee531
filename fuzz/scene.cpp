// Scene files (*.scene): read, built and loaded as the only scene, then one frame runs so that
// the scene's objects start as they do in the game. Seeds: the shipped *.scene files.

#include <cstddef>
#include <cstdint>

#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "scratch_content.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzzing::ScratchContent& content = fuzzing::ScratchContent::Get();
    platform::log::Capture quiet;
    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();
    // Repeatable, so that a crash found replays.
    platform::SharedRandom().Seed(1);
    engine.Clock().SetFixedStep(platform::GameClock::kDefaultStep);
    engine.Clock().Reset();
    content.Put("scenes/Fuzz.scene", data, size);
    if (platform::SceneLoading::LoadScene("Fuzz") != nullptr) engine.RunFrame();
    engine.Quit();
    engine.Reset();
    platform::Resources::Clear();
    return 0;
}
