// The shipped levels' drawing cost and the game's cold start.
//
//   BM_DrawLevel          the drawing step of a 12-place level scene (the busiest levels) mid-game
//                         at 1280 x 720 with the software renderer: ghosts dispatched, two shown
//                         and being compared, the lantern on its way. Only drawing is timed (no
//                         game frame runs between iterations). Goal: at most 4 ms.
//   BM_DrawImageBaseline  baseline: the same clear and as many RenderTarget::DrawImage calls of one
//                         texture (a hiding place's picture) as the level has drawn sprites, each
//                         at that sprite's place and size on the screen.
//   BM_ColdStartMenu      process start to the first drawn frame of the menu: the game run as a
//                         child process, headless, with one frame (`--frames 1`, so the time
//                         includes the quit after that frame).
//   BM_ColdStartEmptyBaseline  baseline: the same with a content folder that holds one empty scene.
// BM_DrawLevel also reports heap allocations per frame.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "game/catalogue/level_data.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

extern char** environ;

namespace {

using platform::Engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
const char* const kLevels[] = {"Kitchen2", "Attic2"};

struct Level {
    std::unique_ptr<platform::RenderTarget> target;
    std::unique_ptr<platform::Renderer> renderer;
    std::string error;
};

// Loads level scene `name` as the game plays it, and brings it mid-game.
bool LoadLevel(const std::string& name, Level& level) {
    Engine::Get().Reset();
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    level.target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, level.error);
    if (level.target == nullptr) return false;
    level.renderer = std::make_unique<platform::Renderer>(*level.target);
    auto* list = platform::Resources::Load<Orvelle::Gloamward::LevelData>("Levels/LevelData");
    if (list == nullptr || platform::SceneLoading::LoadScene(name) == nullptr) {
        level.error = "the shipped level " + name + " does not load";
        return false;
    }
    auto* manager = Orvelle::Gloamward::LevelManager::Instance();
    manager->InitLevel(list, static_cast<int>(list->levels.size()) - 1);
    Engine::Get().RunFrames(5);
    manager->GetGhost();
    for (size_t i = 0; i < 2 && i < manager->objectGhosts.size(); ++i) {
        if (auto* place = manager->objectGhosts[i].Get()) place->TriggerGhost();
    }
    Engine::Get().RunFrames(20);
    return true;
}

// The screen rectangles of the drawn sprites, and one of their pictures that is not the room's.
std::vector<platform::PixelRect> DrawnSprites(const platform::Sprite*& picture) {
    std::vector<platform::PixelRect> places;
    const platform::Camera* camera = platform::Camera::Main();
    const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * camera->orthographicSize);
    platform::InstanceList<platform::Drawable>::Enabled().ForEach([&](platform::Drawable& drawable) {
        auto* sprite = dynamic_cast<platform::SpriteRenderer*>(&drawable);
        if (sprite == nullptr || !sprite->IsActiveAndEnabled() || sprite->sprite.Get() == nullptr) return;
        const platform::Sprite& image = *sprite->sprite.Get();
        const platform::Vector3 scale = sprite->GetTransform().LossyScale();
        const float w = static_cast<float>(image.Width()) / sprite->pixelsPerUnit * scale.x * pixelsPerUnit;
        const float h = static_cast<float>(image.Height()) / sprite->pixelsPerUnit * scale.y * pixelsPerUnit;
        const platform::Vector3 at = camera->WorldToScreenPoint(sprite->GetTransform().Position());
        places.push_back({at.x - w / 2, at.y - h / 2, w, h});
        if (image.Width() < 1000 && picture == nullptr) picture = &image;
    });
    return places;
}

void BM_DrawLevel(benchmark::State& state) {
    Level level;
    if (!LoadLevel(kLevels[state.range(0)], level)) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const platform::Sprite* picture = nullptr;
    state.counters["sprites"] = static_cast<double>(DrawnSprites(picture).size());
    level.renderer->DrawFrame();
    const long before = bench::Allocations();
    for (auto _ : state) {
        level.renderer->DrawFrame();
        level.target->EndFrame();
    }
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetLabel(kLevels[state.range(0)]);
    level.renderer.reset();
    Engine::Get().Reset();
}
BENCHMARK(BM_DrawLevel)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

void BM_DrawImageBaseline(benchmark::State& state) {
    Level level;
    if (!LoadLevel(kLevels[state.range(0)], level)) {
        state.SkipWithError(level.error.c_str());
        return;
    }
    const platform::Sprite* picture = nullptr;
    const std::vector<platform::PixelRect> places = DrawnSprites(picture);
    if (picture == nullptr) {
        state.SkipWithError("no picture to draw");
        return;
    }
    platform::RenderTarget& target = *level.target;
    const platform::TextureHandle texture = target.TextureFor(*picture);
    for (auto _ : state) {
        target.Clear({0.1f, 0.08f, 0.2f, 1.0f});
        for (const platform::PixelRect& place : places)
            target.DrawImage(texture, place, false, false, {255, 255, 255, 255});
        benchmark::DoNotOptimize(target.PixelAt(0, 0));
    }
    state.counters["sprites"] = static_cast<double>(places.size());
    state.SetLabel(kLevels[state.range(0)]);
    level.renderer.reset();
    Engine::Get().Reset();
}
BENCHMARK(BM_DrawImageBaseline)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

// The game beside this benchmark in the build folder.
std::filesystem::path Game() {
    return std::filesystem::read_symlink("/proc/self/exe").parent_path() / "gloamward";
}

// Runs the game to its first frame and back; false when it could not start or failed.
bool RunGame(const std::vector<std::string>& arguments) {
    std::vector<std::string> all = {Game().string()};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t quiet;
    posix_spawn_file_actions_init(&quiet);
    posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int started = posix_spawn(&child, argv[0], &quiet, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&quiet);
    if (started != 0) return false;
    int status = 0;
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

void ColdStart(benchmark::State& state, const std::filesystem::path& content, const std::string& scene) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "gloamward_bench_cold_data";
    const std::vector<std::string> arguments = {"--headless", "--offline",      "--frames", "1",
                                                "--content",  content.string(), "--scene",  scene,
                                                "--data-dir", data.string()};
    if (!RunGame(arguments)) {
        state.SkipWithError(("the game did not run to its first frame: " + Game().string()).c_str());
        return;
    }
    for (auto _ : state) {
        if (!RunGame(arguments)) state.SkipWithError("a run failed");
    }
    std::filesystem::remove_all(data);
}

void BM_ColdStartMenu(benchmark::State& state) { ColdStart(state, GLOAMWARD_CONTENT_DIR, "Menu"); }
BENCHMARK(BM_ColdStartMenu)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_ColdStartEmptyBaseline(benchmark::State& state) {
    const std::filesystem::path content = std::filesystem::temp_directory_path() / "gloamward_bench_empty";
    std::filesystem::create_directories(content / "scenes");
    std::filesystem::create_directories(content / "resources");
    std::ofstream(content / "scenes" / "Empty.scene") << "{\"roots\": []}\n";
    ColdStart(state, content, "Empty");
    std::filesystem::remove_all(content);
}
BENCHMARK(BM_ColdStartEmptyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

}  // namespace

BENCHMARK_MAIN();
