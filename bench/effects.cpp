// 100 pooled effects playing at once: looping copies of one effect (a fountain of about 30 live
// particles and a spray of about 5 below it), half of them following a moving object, drawn
// with the shipped star sprite into a 1280 x 720 off-screen frame by the software renderer.
//
//   BM_EffectsParticleStep   the particle pass of the animation step alone: every system ages,
//                            moves and emits its particles.
//   BM_ParticleMathBaseline  baseline: a bare loop of the same arithmetic (age, gravity, move,
//                            turn) over as many particles in one plain array, recycling the dead.
//   BM_EffectsFrame          one whole frame without drawing: the 100 players polled (following,
//                            lifetimes), the particle pass and the rest of the engine's frame.
//   BM_EmptyFrameBaseline    baseline: a frame of the same engine with nothing in the world.
//   BM_EffectsDraw           the drawing step alone: every quad projected, the sort, the triangles.
//   BM_QuadGeometryBaseline  baseline: the same clear and as many quads of the same size, placed
//                            beforehand, in one SDL_RenderGeometry call straight to SDL.
// Items per second count particles; the effects' benchmarks also report heap allocations per
// frame (zero once warm) and the particles alive.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_service.h"
#include "platform/particles/particle_system.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"
#include "play/pooled_fx_manager.h"

namespace {

using platform::Engine;
using platform::ParticleSystem;

constexpr int kEffects = 100;
constexpr int kWidth = 1280;
constexpr int kHeight = 720;
constexpr float kStep = 1.0f / 60.0f;

std::unique_ptr<platform::ObjectTemplate> MakeFountain(platform::Sprite* star) {
    auto root = platform::SceneObject::CreateDetached("Fountain");
    auto& fountain = root->AddComponent<ParticleSystem>();
    fountain.looping = true;
    fountain.maxParticles = 64;
    fountain.rateOverTime = 20.0f;
    fountain.bursts = {{0.0f, 10}};
    fountain.startLifetime = {0.8f, 1.2f};
    fountain.startSpeed = {1.0f, 2.0f};
    fountain.startSize = {0.1f, 0.3f};
    fountain.rotationSpeed = {-90.0f, 90.0f};
    fountain.shape = ParticleSystem::Shape::Cone;
    fountain.gravityModifier = 0.2f;
    fountain.fadeOut = true;
    fountain.simulationSpace = ParticleSystem::SimulationSpace::World;
    fountain.sprite = star;
    auto sprayObject = platform::SceneObject::CreateDetached("Spray");
    auto& spray = sprayObject->AddComponent<ParticleSystem>();
    spray.looping = true;
    spray.maxParticles = 16;
    spray.rateOverTime = 10.0f;
    spray.startLifetime = {0.5f, 0.5f};
    spray.startSize = {0.05f, 0.1f};
    spray.sprite = star;
    platform::SceneObject::Adopt(std::move(sprayObject), *root);
    auto effect = std::make_unique<platform::ObjectTemplate>(std::move(root));
    effect->SetName("Fountain");
    return effect;
}

// The world of the effects' benchmarks, warm: two seconds of frames played.
struct EffectsWorld {
    std::unique_ptr<platform::RenderTarget> target;
    std::unique_ptr<platform::ObjectTemplate> fountain;
    std::vector<std::shared_ptr<Orvelle::Tools::FxPlayer>> players;
    platform::SceneObject* ghost = nullptr;

    bool Make(benchmark::State& state) {
        Engine::Get().Reset();
        Engine::Get().Clock().SetFixedStep(kStep);
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        std::string error;
        target = platform::RenderTarget::CreateOffscreen(kWidth, kHeight, error);
        auto* star = platform::Resources::Load<platform::Sprite>("Effects/BurstStar");
        if (target == nullptr || star == nullptr) {
            state.SkipWithError(target == nullptr ? error.c_str() : "no star sprite");
            return false;
        }
        fountain = MakeFountain(star);
        platform::SceneObject& eye = platform::SceneObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        eye.AddComponent<platform::Camera>().projection = platform::Camera::Projection::Orthographic;
        ghost = &platform::SceneObject::Create("Ghost");
        for (int i = 0; i < kEffects; ++i) {
            const platform::Vector3 at{static_cast<float>(i % 20) * 0.8f - 7.6f,
                                       static_cast<float>(i / 20) * 1.6f - 4.0f, 0};
            players.push_back(
                Orvelle::Tools::PooledFxManager::PlayFX(fountain.get(), at, i % 2 == 0 ? ghost : nullptr,
                                                        Orvelle::Tools::FxPlayer::FollowMode::Position));
        }
        Engine::Get().RunFrames(120);
        return true;
    }

    ~EffectsWorld() {
        players.clear();
        Engine::Get().Reset();
        platform::Resources::Clear();
    }
};

size_t LiveParticles() {
    size_t count = 0;
    platform::InstanceList<ParticleSystem>::Enabled().ForEach(
        [&count](ParticleSystem& s) { count += s.ParticleCount(); });
    return count;
}

void Report(benchmark::State& state, long allocations, size_t particles) {
    state.counters["allocs/frame"] =
        benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
    state.counters["particles"] = static_cast<double>(particles);
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(particles));
}

void BM_EffectsParticleStep(benchmark::State& state) {
    EffectsWorld world;
    if (!world.Make(state)) return;
    const size_t particles = LiveParticles();
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::AdvanceParticleSystems(kStep);
    Report(state, bench::Allocations() - before, particles);
}
BENCHMARK(BM_EffectsParticleStep)->Unit(benchmark::kMicrosecond);

// The particle as a bare record, and the step every system takes for each of its particles.
struct BareParticle {
    float px, py, pz, vx, vy, vz, age, lifetime, size, rotation, rotationSpeed;
};

void BM_ParticleMathBaseline(benchmark::State& state) {
    EffectsWorld world;
    if (!world.Make(state)) return;
    const size_t particles = LiveParticles();
    world.players.clear();
    std::vector<BareParticle> all(particles);
    for (size_t i = 0; i < all.size(); ++i) {
        const float f = static_cast<float>(i % 97) / 97.0f;
        all[i] = {f, 0, 0, std::cos(f * 6.0f), std::sin(f * 6.0f), 0, f, 1.0f, 0.2f, 0, 45.0f};
    }
    const float gravity = -ParticleSystem::kGravity * 0.2f;
    for (auto _ : state) {
        for (BareParticle& p : all) {
            p.age += kStep;
            if (p.age >= p.lifetime) p.age -= p.lifetime;
            p.vy += gravity * kStep;
            p.px += p.vx * kStep;
            p.py += p.vy * kStep;
            p.pz += p.vz * kStep;
            p.rotation += p.rotationSpeed * kStep;
        }
        benchmark::DoNotOptimize(all.data());
        benchmark::ClobberMemory();
    }
    Report(state, 0, particles);
}
BENCHMARK(BM_ParticleMathBaseline)->Unit(benchmark::kMicrosecond);

void BM_EffectsFrame(benchmark::State& state) {
    EffectsWorld world;
    if (!world.Make(state)) return;
    const size_t particles = LiveParticles();
    int frame = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        world.ghost->GetTransform().SetPosition({static_cast<float>(++frame % 30) * 0.02f, 0, 0});
        Engine::Get().RunFrame();
    }
    Report(state, bench::Allocations() - before, particles);
}
BENCHMARK(BM_EffectsFrame)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrameBaseline(benchmark::State& state) {
    Engine::Get().Reset();
    Engine::Get().RunFrames(3);
    for (auto _ : state)
        Engine::Get().RunFrame();
    Engine::Get().Reset();
}
BENCHMARK(BM_EmptyFrameBaseline)->Unit(benchmark::kMicrosecond);

void BM_EffectsDraw(benchmark::State& state) {
    EffectsWorld world;
    if (!world.Make(state)) return;
    const size_t particles = LiveParticles();
    platform::Renderer renderer(*world.target);
    renderer.DrawFrame();
    const long before = bench::Allocations();
    for (auto _ : state)
        renderer.DrawFrame();
    Report(state, bench::Allocations() - before, particles);
}
BENCHMARK(BM_EffectsDraw)->Unit(benchmark::kMillisecond);

void BM_QuadGeometryBaseline(benchmark::State& state) {
    EffectsWorld world;
    if (!world.Make(state)) return;
    const size_t particles = LiveParticles();
    world.players.clear();
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(surface);
    constexpr int kTexture = 64;
    SDL_Texture* texture =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, kTexture, kTexture);
    std::vector<uint32_t> pixels(kTexture * kTexture, 0xfff2d23cu);
    SDL_UpdateTexture(texture, nullptr, pixels.data(), kTexture * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    // Quads of the fountain's mean size (0.2 units: 14 pixels) spread over the effects' places.
    const float pixelsPerUnit = static_cast<float>(kHeight) / 10.0f;
    const float half = 0.1f * pixelsPerUnit;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    for (size_t i = 0; i < particles; ++i) {
        const float x = kWidth / 2.0f + (static_cast<float>(i % 40) * 0.4f - 7.8f) * pixelsPerUnit;
        const float y = kHeight / 2.0f + (static_cast<float>((i / 40) % 20) * 0.4f - 4.0f) * pixelsPerUnit;
        const int base = static_cast<int>(vertices.size());
        const SDL_Color tint{255, 220, 120, 200};
        vertices.push_back({{x - half, y + half}, tint, {0, 1}});
        vertices.push_back({{x + half, y + half}, tint, {1, 1}});
        vertices.push_back({{x + half, y - half}, tint, {1, 0}});
        vertices.push_back({{x - half, y - half}, tint, {0, 0}});
        for (const int corner : {0, 1, 2, 0, 2, 3})
            indices.push_back(base + corner);
    }
    for (auto _ : state) {
        SDL_SetRenderDrawColor(sdl, 48, 77, 120, 255);
        SDL_RenderFillRect(sdl, nullptr);
        SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                           static_cast<int>(indices.size()));
        benchmark::DoNotOptimize(surface->pixels);
    }
    Report(state, 0, particles);
    SDL_DestroyTexture(texture);
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
}
BENCHMARK(BM_QuadGeometryBaseline)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
