// Drawing cost per frame with the software renderer into a 1280 x 720 off-screen frame.
//
//   BM_DrawSprites        N sprite renderers (64 x 64 pixel images, about 46 screen pixels wide,
//                         spread over the screen, in three layers and varied orders) under one
//                         orthographic camera: the whole drawing step — viewport clear, collect,
//                         project, sort, and the triangles drawn in runs of one texture.
//   BM_RenderCopyBaseline baseline: the same clear and N SDL_RenderCopy calls of one texture at
//                         the same size and places, straight to SDL, with nothing else.
//   BM_DrawMeshes         N mesh renderers, each a grid of 10 x 10 squares (121 vertices, 200
//                         triangles) about 58 screen pixels wide, textured, through a shader that
//                         waves its vertices: the whole drawing step — the shader run on every
//                         vertex, projection, sort, and one triangle list per mesh.
//   BM_RenderGeometryBaseline  baseline: the same clear and N SDL_RenderGeometry calls of the same
//                         grids at the same places, projected once beforehand, straight to SDL.
// Items per second count sprites or meshes; BM_DrawSprites and BM_DrawMeshes also report heap
// allocations per frame.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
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
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"
#include "platform/render/sprite.h"
#include "platform/render/sprite_renderer.h"

namespace {

using platform::Engine;

// Times whole frames of the engine's software renderer beside plain SDL calls that draw shapes of
// the same size in the same places. Place and GridPlace give both sides of each pair their
// positions, and MakeGrid gives both mesh benchmarks their geometry. The engine benchmarks fill
// the global scene, draw one frame untimed, then time DrawFrame; the baselines work out screen
// coordinates first and time only the clear and the draw calls. Sprites, materials and the mesh
// are locals that the scene refers to by pointer, so the engine is reset before they go out of
// scope.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr int kSpritePixels = 64;
constexpr float kPixelsPerUnit = 100.0f;

// Where sprite i sits, in world units (an orthographic size of 5: 72 screen pixels per unit).
platform::Vector2 Place(int i) {
    // 25 columns by 20 rows, x from -8.4 to 8.4 and y from -4.75 to 4.75; from i = 500 on, places
    // repeat. Sprites are 0.64 units wide, so columns leave a gap of 0.06 while rows overlap by
    // 0.14, which makes the drawing order matter.
    return {static_cast<float>(i % 25) * 0.7f - 8.4f, static_cast<float>((i / 25) % 20) * 0.5f - 4.75f};
}

// Writes four small SVG circles to a temporary folder, loads them as sprites and removes the
// folder again. The caller owns the sprites and must keep them for as long as renderers or
// materials point to them.
std::vector<std::unique_ptr<platform::Sprite>> MakeSprites() {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gloamward_bench_render";
    std::filesystem::create_directories(folder);
    const char* fills[] = {"#d83a3a", "#3ab04a", "#3a6ad8", "#f2d23c"};
    std::vector<std::unique_ptr<platform::Sprite>> sprites;
    for (int i = 0; i < 4; ++i) {
        const std::filesystem::path file = folder / ("shape" + std::to_string(i) + ".svg");
        // The stream is a temporary, destroyed at the end of this statement; that flushes and
        // closes the file before FromFile reads it.
        std::ofstream(file) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\">"
                            << "<circle cx=\"32\" cy=\"32\" r=\"30\" fill=\"" << fills[i] << "\"/></svg>";
        sprites.push_back(platform::Sprite::FromFile(file, file.string()));
    }
    // Relies on FromFile having read everything it needs, as the files are gone from here on.
    std::filesystem::remove_all(folder);
    return sprites;
}

void BM_DrawSprites(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Get().Reset();
    std::string error;
    // Declared before the renderer that draws into it, and so destroyed after it.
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
        // Image, layer and order cycle with lengths 4, 3 and 11, so creation order is far from
        // drawing order. Sprites 0, 33 and 66 share layer 0 and order 0 yet use images 0, 1 and 2,
        // so even equal sort keys come with different textures.
        sprite.sprite = sprites[static_cast<size_t>(i % 4)].get();
        sprite.pixelsPerUnit = kPixelsPerUnit;
        sprite.sortingLayer = i % 3;
        sprite.sortingOrder = (i * 7) % 11;
    }
    // One frame before counting, so that whatever the first frame sets up stays out of the time
    // and the allocation figure.
    renderer.DrawFrame();

    const long before = bench::Allocations();
    for (auto _ : state)
        renderer.DrawFrame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Get().Reset();
}
// 500 sprites fill the 25 x 20 places exactly once.
BENCHMARK(BM_DrawSprites)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_RenderCopyBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             kSpritePixels, kSpritePixels);
    // Every pixel is opaque, but the blend mode set below still asks SDL for alpha blending. The
    // row pitch is in bytes: 64 pixels of 4 bytes.
    std::vector<uint32_t> pixels(kSpritePixels * kSpritePixels, 0xff3ab04au);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSpritePixels * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // An orthographic size of 5 is half the view height, so 720 pixels cover 10 units: 72 per
    // unit, and a sprite side of 0.64 * 72 = 46.08 pixels.
    const float pixelsPerWorldUnit = static_cast<float>(kHeight) / 10.0f;
    const float side = kSpritePixels / kPixelsPerUnit * pixelsPerWorldUnit;
    std::vector<SDL_FRect> places;
    for (int i = 0; i < count; ++i) {
        const platform::Vector2 p = Place(i);
        // Goes from a centre with y up to a top-left corner with y down, hence the minus before
        // p.y. Place 0 at (-8.4, -4.75) lands at 640 - 604.8 - 23.04 = 12.16 across and 360 + 342
        // - 23.04 = 678.96 down.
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
    // The software renderer draws into the surface's own pixels, so the surface is freed last.
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderCopyBaseline)->Arg(500)->Unit(benchmark::kMillisecond);

constexpr int kGridSquares = 10;
constexpr float kGridSide = 0.8f;  // world units

// Where grid i sits, in world units.
platform::Vector2 GridPlace(int i) {
    // 10 columns by 10 rows, x from -7.65 to 7.65 and y from -4.3 to 4.25; i = 100 starts again at
    // the first place. Both spacings exceed the grid side of 0.8, so neighbouring grids don't
    // overlap.
    return {static_cast<float>(i % 10) * 1.7f - 7.65f, static_cast<float>((i / 10) % 10) * 0.95f - 4.3f};
}

// A grid of kGridSquares squares a side, centred on the origin, its texture upright on it.
void MakeGrid(platform::Mesh& mesh) {
    constexpr int side = kGridSquares + 1;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const float u = static_cast<float>(x) / kGridSquares;
            const float v = static_cast<float>(y) / kGridSquares;
            mesh.vertices.push_back({(u - 0.5f) * kGridSide, (v - 0.5f) * kGridSide, 0});
            mesh.uvs.push_back({u, v});
        }
    }
    for (int y = 1; y < side; ++y) {
        for (int x = 1; x < side; ++x) {
            const int corner = y * side + x;
            // Two triangles per square, where corner is its top right vertex. The first square has
            // corner 12 and gives 0, 11, 12 and 12, 1, 0: both wind the same way and share the
            // diagonal from 0 to 12.
            for (const int i :
                 {corner - side - 1, corner - 1, corner, corner, corner - side, corner - side - 1})
                mesh.triangles.push_back(i);
        }
    }
}

// Waves the vertices up and down along x, as a flag does.
void Wave(const platform::ShaderInput& input, std::span<platform::ShadedVertex> out) {
    // The plain program fills the output first; the loop below only adds to the y it finds there,
    // so the order can't be swapped.
    platform::Shader::Plain().Program()(input, out);
    const float frequency = input.material.GetFloat("_WaveFrequency");
    const float force = input.material.GetFloat("_WaveForce");
    const float phase = input.time * input.material.GetFloat("_WaveSpeed");
    for (platform::ShadedVertex& v : out)
        v.position.y += std::sin(v.position.x * frequency + phase) * force;
}

void BM_DrawMeshes(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Engine::Get().Reset();
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
    if (target == nullptr) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The benchmark library may call this function several times while it settles on an iteration
    // count; the static makes the registration happen once per process. It comes before the
    // materials, which ask for the shader by name.
    static const bool registered = platform::Shader::Register("Bench/Wave", &Wave);
    (void)registered;
    const auto sprites = MakeSprites();
    platform::Mesh grid;
    MakeGrid(grid);
    std::vector<std::unique_ptr<platform::Material>> materials;
    for (const auto& sprite : sprites) {
        // One material per image, shared by every fourth mesh. Held through unique_ptr, each keeps
        // its address while the vector grows, so the pointers given to the renderers below stay
        // good.
        auto& material = *materials.emplace_back(std::make_unique<platform::Material>("Bench/Wave"));
        material.mainTexture = sprite.get();
        material.SetFloat("_WaveFrequency", 10.0f);
        material.SetFloat("_WaveForce", 0.03f);
        material.SetFloat("_WaveSpeed", 1.0f);
    }
    platform::Renderer renderer(*target);
    auto& camera = platform::SceneObject::Create("Camera").AddComponent<platform::Camera>();
    camera.projection = platform::Camera::Projection::Orthographic;
    camera.GetTransform().SetPosition({0, 0, -10});
    for (int i = 0; i < count; ++i) {
        platform::SceneObject& object = platform::SceneObject::Create("m");
        object.GetTransform().SetPosition(platform::Vector3(GridPlace(i)));
        // All objects point to the one grid, so its vertices exist once in memory however many
        // meshes are drawn.
        object.AddComponent<platform::MeshHolder>().mesh = &grid;
        auto& mesh = object.AddComponent<platform::MeshRenderer>();
        mesh.sharedMaterial = materials[static_cast<size_t>(i % 4)].get();
        mesh.sortingLayer = i % 3;
        mesh.sortingOrder = (i * 7) % 11;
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
// 100 meshes fill the 10 x 10 places exactly once.
BENCHMARK(BM_DrawMeshes)->Arg(100)->Unit(benchmark::kMillisecond);

void BM_RenderGeometryBaseline(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    SDL_Texture* texture = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                             kSpritePixels, kSpritePixels);
    std::vector<uint32_t> pixels(kSpritePixels * kSpritePixels, 0xff3ab04au);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kSpritePixels * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    platform::Mesh grid;
    MakeGrid(grid);
    const float pixelsPerWorldUnit = static_cast<float>(kHeight) / 10.0f;
    // Each mesh gets its own 121 projected vertices, while the index list is the same for all and
    // is taken from the grid when drawing. The shapes are flat: no wave is applied here.
    std::vector<std::vector<SDL_Vertex>> meshes;
    for (int i = 0; i < count; ++i) {
        const platform::Vector2 p = GridPlace(i);
        std::vector<SDL_Vertex>& vertices = meshes.emplace_back();
        for (size_t v = 0; v < grid.vertices.size(); ++v) {
            const platform::Vector3 local = grid.vertices[v];
            // Screen y and texture v both run downwards in SDL, so both are flipped. Vertex 0 of
            // grid 0 is at (-8.05, -4.7) in the world and lands at 640 - 579.6 = 60.4 across and
            // 360 + 338.4 = 698.4 down, with texture coordinates (0, 1).
            vertices.push_back({{kWidth / 2.0f + (p.x + local.x) * pixelsPerWorldUnit,
                                 kHeight / 2.0f - (p.y + local.y) * pixelsPerWorldUnit},
                                {255, 255, 255, 255},
                                {grid.uvs[v].x, 1.0f - grid.uvs[v].y}});
        }
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 48, 77, 120, 255);
        SDL_RenderFillRect(sdl, nullptr);
        for (const std::vector<SDL_Vertex>& vertices : meshes)
            SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()),
                               grid.triangles.data(), static_cast<int>(grid.triangles.size()));
        benchmark::DoNotOptimize(surface->pixels);
    }
    state.SetItemsProcessed(state.iterations() * count);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_RenderGeometryBaseline)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace

// Defines main, so it has to stand outside the unnamed namespace.
BENCHMARK_MAIN();
