// The animation step's cost, whole frames, N animated objects.
//
//   BM_AnimatedFrame     N objects, each with a state machine whose two states play a clip of
//                        three curves (local position x and y, rotation about z) and hand over to
//                        each other by exit time with a cross-fade: the frame advances, samples
//                        and writes every binding.
//   BM_EmptyFrame        the same frame with no object: the frame's fixed part.
//   BM_CurvesBareLoop    baseline: the same three curves evaluated for N objects in a plain loop
//                        and written to the same transforms.
// Each reports heap allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/animation/animation_clip.h"
#include "platform/animation/animation_controller.h"
#include "platform/animation/animation_state_machine.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

using platform::AnimationClip;
using platform::AnimationController;
using platform::Engine;
using platform::SceneObject;

namespace {

std::unique_ptr<AnimationClip> SwayClip() {
    auto clip = std::make_unique<AnimationClip>();
    clip->length = 1.0f;
    clip->loop = true;
    clip->curves.push_back({"", "Transform", "localPosition.x", {{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 0.0f}}});
    clip->curves.push_back({"", "Transform", "localPosition.y", {{0.0f, 0.0f}, {0.25f, 0.3f}, {1.0f, 0.0f}}});
    clip->curves.push_back({"", "Transform", "localEulerAngles.z", {{0.0f, -10.0f}, {1.0f, 10.0f}}});
    clip->Prepare();
    return clip;
}

struct Scene {
    std::unique_ptr<AnimationClip> clip = SwayClip();
    AnimationController controller;

    explicit Scene(int count) {
        AnimationController::State a{"A", clip.get(), 1.0f, 1.0f, false, {}};
        AnimationController::State b{"B", clip.get(), 1.5f, 1.0f, false, {}};
        a.transitions.push_back({"B", true, 0.9f, 0.1f, {}});
        b.transitions.push_back({"A", true, 0.9f, 0.1f, {}});
        controller.layers.push_back({"Base", 1.0f, "A", {a, b}, {}});
        controller.Prepare();
        for (int i = 0; i < count; ++i) {
            SceneObject& o = SceneObject::Create("animated");
            o.AddComponent<platform::AnimationStateMachine>().SetController(&controller);
        }
    }
};

void Report(benchmark::State& state, long allocationsBefore) {
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
}

void BM_AnimatedFrame(benchmark::State& state) {
    Engine::Get().Reset();
    {
        Scene scene(static_cast<int>(state.range(0)));
        Engine::Get().RunFrames(120);  // every state entered once: bindings resolved
        const long before = bench::Allocations();
        for (auto _ : state)
            Engine::Get().RunFrame();
        Report(state, before);
        Engine::Get().Reset();
    }
}
BENCHMARK(BM_AnimatedFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_EmptyFrame(benchmark::State& state) {
    Engine::Get().Reset();
    Engine::Get().RunFrames(2);
    const long before = bench::Allocations();
    for (auto _ : state)
        Engine::Get().RunFrame();
    Report(state, before);
}
BENCHMARK(BM_EmptyFrame)->Unit(benchmark::kMicrosecond);

void BM_CurvesBareLoop(benchmark::State& state) {
    Engine::Get().Reset();
    const std::unique_ptr<AnimationClip> clip = SwayClip();
    std::vector<platform::Transform*> transforms;
    for (int i = 0; i < state.range(0); ++i)
        transforms.push_back(&SceneObject::Create("plain").GetTransform());
    float time = 0.0f;
    const long before = bench::Allocations();
    for (auto _ : state) {
        time += 1.0f / 60.0f;
        const float t = time - static_cast<float>(static_cast<int>(time));
        for (platform::Transform* transform : transforms) {
            const float x = clip->curves[0].curve.Evaluate(t);
            const float y = clip->curves[1].curve.Evaluate(t);
            const float z = clip->curves[2].curve.Evaluate(t);
            transform->SetLocalPosition({x, y, 0.0f});
            transform->SetLocalEulerAngles({0.0f, 0.0f, z});
        }
        benchmark::ClobberMemory();
    }
    Report(state, before);
    Engine::Get().Reset();
}
BENCHMARK(BM_CurvesBareLoop)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
