// Drawing cost per frame with the software renderer into a 1280 x 720 off-screen frame.
//
//   BM_DrawSprites        N sprite renderers (64 x 64 pixel images, about 46 screen pixels wide,
//                         spread over the screen, in three layers and varied orders) under one
//                         orthographic camera: the whole drawing step — viewport clear, collect,
//                         project, sort, and the triangles drawn in runs of one texture.
//   BM_RenderCopyBaseline baseline: the same clear and N SDL_RenderCopy calls of one texture at
//                         the same size and places, straight to SDL, with nothing else.
// Items per second count sprites; BM_DrawSprites also reports heap allocations per frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace {

using platform::Engine;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSpritePixels = 64;
constexpr float kPixelsPerUnit = 100.0f;

// Where sprite i sits, in world units (an orthographic size of 5: 72 screen pixels per unit).
platform::Vector2 Place(int i) {
    return {static_cast<float>(i % 25) * 0.7f - 8.4f, static_cast<float>((i / 25) % 20) * 0.5f - 4.75f};
}

std::vector<std::unique_ptr<platform::Sprite>> MakeSprites() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gloamward_bench_render";
    std::filesystem::create_directories(folder);
    const char* fills[] = {"#d83a3a", "#3ab04a", "#3a6ad8", "#f2d23c"};
    std::vector<std::unique_ptr<platform::Sprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path file = folder / ("shape" + std::to_string(i) + ".svg");
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                            << "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"" << fills[i] << "\"/></svg>";
        sprites.push_back(platform::Sprite::FromFile(file, file.string()));
    }
    std::filesystem::remove_all(folder);
    return sprites;
}

void BM_DrawSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Get().Reset();
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
    if (target == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    const auto sprites = MakeSprites();
    platform::Renderer renderer(*target);
    auto& camera = platform::SceneObject::Create("Camera").AddComponent<platform::Camera>();
    camera.projection = platform::Camera::Projection::Orthographic;
    camera.GetTransform().SetPosition({0, 0, -10});
    for (int i = 0; i < count; ++i) {
        auto& sprite = platform::SceneObject::Create("s").AddComponent<platform::SpriteRenderer>();
        sprite.GetTransform().SetPosition(platform::Vector3(Place(i)));
        sprite.sprite = sprites[static_cast<size_t>(i % 4)].get();
        sprite.pixelsPerUnit = kPixelsPerUnit;
        sprite.sortingLayer = i % 3;
        sprite.sortingOrder = (i * 7) % 11;
    }
    renderer.DrawFrame();

    const long before = bench::Allocations();
    for (auto _ : state)
        renderer.DrawFrame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Get().Reset();
}
BENCHMARK(BM_DrawSprites)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RenderCopyBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             kSpritePixels, kSpritePixels);
    std::vector<uint32_t> pixels(kSpritePixels * kSpritePixels, 0xff3ab04au);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSpritePixels * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    const float pixelsPerWorldUnit = static_cast<float>(kHeight) / 10.0f;
    const float side = kSpritePixels / kPixelsPerUnit * pixelsPerWorldUnit;
    std::vector<SDL_FRect> places;
    for (int i = 0; i < count; ++i) {
        const platform::Vector2 p = Place(i);
        places.push_back({kWidth / 2.0f + p.x * pixelsPerWorldUnit - side / 2,
                          kHeight / 2.0f - p.y * pixelsPerWorldUnit - side / 2, side, side});
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 48, 77, 120, 255);
        SDL_RenderFillRect(sdl, nullptr);
        for (const SDL_FRect& place : places)
            SDL_RenderCopyF(sdl, texture, nullptr, &place);
        benchmark::DoNotOptimize(surface->pixels);
    }
    state.SetItemsProcessed(state.iterations() * count);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderCopyBaseline)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
