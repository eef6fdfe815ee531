// The wavy sprite's two costs.
//
//   BM_WavyUnchangedFrames   N wavy sprites (20 x 20 divisions) through whole engine frames in
//                            which no setting changes: each frame is the settings compared with
//                            their copies. Reports the grid rebuilds and heap allocations per
//                            frame (both 0 once enabled).
//   BM_WavyFrameBaseline     baseline: the same frames with N components that have a per-frame
//                            hook doing nothing.
//   BM_WavyVertexProgram     the shader "Custom/WavySprite" run once over a 20 x 20 grid (484
//                            vertices), as the renderer runs it every frame.
//   BM_SineLoopBaseline      baseline: a bare loop over the same 484 vertices doing the same sine
//                            arithmetic, its settings already at hand.
// Items per second count sprites (frames) or vertices (programs).

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"
#include "platform/render/shader.h"
#include "util/wavy_sprite.h"
#include "util/wavy_sprite_shader.h"

namespace {

using platform::Engine;

constexpr int kDivisions = 20;

class Idle : public platform::Component {
  private:
    void OnFrame() override { benchmark::ClobberMemory(); }
};

std::vector<WavySprite*> MakeSprites(int count) {
    std::vector<WavySprite*> sprites;
    for (int i = 0; i < count; ++i) {
        auto& wavy = platform::SceneObject::Create("Flag").AddComponent<WavySprite>();
        wavy.divisionsX = kDivisions;
        wavy.divisionsY = kDivisions;
        sprites.push_back(&wavy);
    }
    Engine::Get().RunFrames(2);  // the first frame applies the divisions
    return sprites;
}

uint64_t Rebuilds(const std::vector<WavySprite*>& sprites) {
    uint64_t total = 0;
    for (const WavySprite* wavy : sprites)
        total += wavy->RebuildCount();
    return total;
}

void BM_WavyUnchangedFrames(benchmark::State& state) {
    Engine::Get().Reset();
    const std::vector<WavySprite*> sprites = MakeSprites(static_cast<int>(state.range(0)));
    const uint64_t rebuiltBefore = Rebuilds(sprites);
    long allocations = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        const long before = bench::Allocations();
        Engine::Get().RunFrame();
        allocations += bench::Allocations() - before;
        ++frames;
    }
    state.counters["rebuilds"] = static_cast<double>(Rebuilds(sprites) - rebuiltBefore);
    state.counters["allocs/frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.SetItemsProcessed(frames * state.range(0));
    Engine::Get().Reset();
}
BENCHMARK(BM_WavyUnchangedFrames)->Arg(1)->Arg(100)->Iterations(1000);

void BM_WavyFrameBaseline(benchmark::State& state) {
    Engine::Get().Reset();
    for (int i = 0; i < state.range(0); ++i)
        platform::SceneObject::Create("Idle").AddComponent<Idle>();
    Engine::Get().RunFrames(2);
    int64_t frames = 0;
    for (auto _ : state) {
        Engine::Get().RunFrame();
        ++frames;
    }
    state.SetItemsProcessed(frames * state.range(0));
    Engine::Get().Reset();
}
BENCHMARK(BM_WavyFrameBaseline)->Arg(100);

// One grid as the component builds it, with the material's settings.
struct Grid {
    platform::Mesh mesh;
    platform::Material material{WavyShader::kName};
    std::vector<platform::ShadedVertex> out;

    Grid() {
        Engine::Get().Reset();
        auto& wavy = platform::SceneObject::Create("Flag").AddComponent<WavySprite>();
        wavy.divisionsX = kDivisions;
        wavy.divisionsY = kDivisions;
        Engine::Get().RunFrame();
        mesh.vertices = wavy.mesh->vertices;
        mesh.uvs = wavy.mesh->uvs;
        material.floats = wavy.mat->floats;
        material.color = wavy.mat->color;
        out.resize(mesh.vertices.size());
        Engine::Get().Reset();
    }
};

void BM_WavyVertexProgram(benchmark::State& state) {
    Grid grid;
    float time = 0.0f;
    for (auto _ : state) {
        const platform::ShaderInput input{grid.material, time, grid.mesh.vertices, grid.mesh.uvs,
                                          grid.mesh.colors};
        WavyShader::Program(input, grid.out);
        benchmark::DoNotOptimize(grid.out.data());
        time += 1.0f / 60.0f;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.out.size()));
}
BENCHMARK(BM_WavyVertexProgram);

void BM_SineLoopBaseline(benchmark::State& state) {
    Grid grid;
    const float frequency = 10.0f, force = 0.03f, speed = 1.0f;
    float time = 0.0f;
    for (auto _ : state) {
        const float phase = speed * time;
        for (size_t i = 0; i < grid.out.size(); ++i) {
            const platform::Vector2 uv = grid.mesh.uvs[i];
            platform::Vector3 position = grid.mesh.vertices[i];
            position.x += force * uv.y * std::sin(frequency * uv.y - phase);
            grid.out[i].position = position;
            grid.out[i].uv = uv;
            grid.out[i].color = grid.material.color;
        }
        benchmark::DoNotOptimize(grid.out.data());
        time += 1.0f / 60.0f;
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(grid.out.size()));
}
BENCHMARK(BM_SineLoopBaseline);

}  // namespace

BENCHMARK_MAIN();
