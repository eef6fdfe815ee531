// Minified animation: N players, each sampling a looping clip of three curves (position, scale,
// rotation, relative to the local pose) on its own target, one frame per iteration. Beside it,
// the same curves evaluated and written to the same transforms in a bare loop, and a frame with
// nothing to poll (the engine's own share of the first figure).
// Reports nanoseconds per player and heap allocations per frame.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "play/animation_minified.h"

using Orvelle::Tools::AnimationClipMinified;
using Orvelle::Tools::AnimationMinifiedContainer;
using Orvelle::Tools::AnimationMinifiedPlayer;

namespace {

std::unique_ptr<AnimationClipMinified> MakeClip() {
    auto clip = std::make_unique<AnimationClipMinified>();
    clip->loop = AnimationClipMinified::ELoop::Loop;
    clip->space = AnimationClipMinified::ESpace::Relatif_Local;
    clip->duration = 2.0f;
    clip->position.isUse = true;
    clip->scale.isUse = true;
    clip->rotation.isUse = true;
    clip->rotation.curve.z().AddKey(0.5f, 90.0f);
    return clip;
}

void Report(benchmark::State& state, long allocationsBefore, long n) {
    state.counters["ns_per_player"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
}

// Targets under one parent, as a board of pieces would be.
std::vector<platform::SceneObject*> MakeTargets(long n) {
    auto& board = platform::SceneObject::Create("board");
    std::vector<platform::SceneObject*> targets;
    for (long i = 0; i < n; ++i) {
        auto& piece = platform::SceneObject::Create("piece");
        piece.SetParent(&board, false);
        piece.GetTransform().SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
        targets.push_back(&piece);
    }
    return targets;
}

void BM_MinifiedPlayers(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    auto clip = MakeClip();
    std::vector<std::shared_ptr<AnimationMinifiedPlayer>> players;
    for (platform::SceneObject* target : MakeTargets(n)) {
        AnimationMinifiedContainer container;
        container.clip = clip.get();
        container.target = target;
        players.push_back(container.Play(*target));
    }
    platform::Engine::Get().RunFrames(3);  // warm up: steady state from here
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    Report(state, before, n);
    players.clear();
    platform::Engine::Get().Reset();
}

// The yardstick: the same curves, the same writes, a bare loop with its own clock.
void BM_BareCurveLoop(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    auto clip = MakeClip();
    const std::vector<platform::SceneObject*> targets = MakeTargets(n);
    struct Start {
        platform::Vector3 position, scale, rotation;
    };
    std::vector<Start> starts;
    for (platform::SceneObject* t : targets) {
        const platform::Transform& pose = t->GetTransform();
        starts.push_back({pose.LocalPosition(), pose.LocalScale(), pose.LocalEulerAngles()});
    }
    const float step = platform::Engine::Get().Clock().FixedStep();
    float progress = 0.0f;
    const long before = bench::Allocations();
    for (auto _ : state) {
        const float time = progress / clip->duration;
        for (size_t i = 0; i < targets.size(); ++i) {
            platform::Transform& pose = targets[i]->GetTransform();
            pose.SetLocalPosition(starts[i].position + clip->position.curve.Evaluate(time));
            pose.SetLocalScale(starts[i].scale + clip->scale.curve.Evaluate(time));
            pose.SetLocalEulerAngles(starts[i].rotation + clip->rotation.curve.Evaluate(time));
        }
        progress = std::fmod(progress + step, clip->duration);
        benchmark::ClobberMemory();
    }
    Report(state, before, n);
    platform::Engine::Get().Reset();
}

void BM_FrameWithoutPlayers(benchmark::State& state) {
    platform::Engine::Get().Reset();
    MakeTargets(state.range(0));
    platform::Engine::Get().RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    Report(state, before, state.range(0));
    platform::Engine::Get().Reset();
}

}  // namespace

BENCHMARK(BM_MinifiedPlayers)->Arg(100);
BENCHMARK(BM_BareCurveLoop)->Arg(100);
BENCHMARK(BM_FrameWithoutPlayers)->Arg(100);
BENCHMARK_MAIN();
