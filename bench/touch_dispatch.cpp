// The input loop against a scene of N touchable 2D colliders, one frame per iteration.
//
//   BM_PressDispatch      10 fingers press (and the 10 of the frame before lift) every frame; each
//                         press casts its ray and is offered to the touchable it hits.
//   BM_PressAndSubscribe  the same with touchables that subscribe release and drag handlers on
//                         every press (the handler lists are copy-on-write: those allocate).
//   BM_HeldFingers        10 fingers held still on touchables that subscribed: every frame sends
//                         10 Stay records to the drag handlers.
//   BM_IdleFrame          the same scene, no pointer: the frame's fixed cost.
//   BM_PressRays_BruteForce  the baseline of BM_PressDispatch: an idle frame plus the 10 press
//                         rays cast by testing every collider (no broad phase), as dispatch did
//                         before.
// Each reports heap allocations per steady-state frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "input/touch_event_manager.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/physics_queries.h"
#include "platform/render/camera.h"

using Orvelle::Tools::PointerData;
using Orvelle::Tools::TouchEventManager;
using platform::Engine;
using platform::Input;
using platform::Vector2;
using platform::Vector3;

namespace {

constexpr int kPointers = 10;

// Reached by handle: during the manager's own teardown, Instance() would make a new one.
platform::Ref<TouchEventManager> g_manager;

struct PressCounter : platform::Component, Orvelle::Tools::ITouchable {
    long presses = 0;
    int32_t IdInterraction() const override { return 0; }
    bool Enabled() const override { return true; }
    void SetEnabled(bool) override {}
    void OnPress(PointerData&) override { ++presses; }
};

// Subscribes on every press and leaves on its first release, like the game's touch relays.
struct Relay : PressCounter, Orvelle::Tools::ITouchableAndRelease, Orvelle::Tools::IDragable {
    long drags = 0;
    void OnRelease(PointerData&) override {
        if (TouchEventManager* manager = g_manager.Get()) {
            manager->OnRelease.Remove(Orvelle::Tools::ReleaseHandler(*this));
            manager->OnDrag.Remove(Orvelle::Tools::DragHandler(*this));
        }
    }
    void OnDrag(PointerData&) override { ++drags; }
};

// A camera and a grid of `count` 1 x 1 colliders filling its view, each with a touchable.
struct Scene {
    platform::ScriptedInputBackend fingers;
    platform::Camera* camera = nullptr;
    std::vector<Vector2> cells;  // screen centre of every collider

    template <class Touchable>
    void Build(long count) {
        Engine::Get().Reset();
        Input::Get().SetBackend(&fingers);
        auto& eye = platform::SceneObject::Create("camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
        camera->projection = platform::Camera::Projection::Orthographic;
        camera->orthographicSize = 20.0f;
        const int columns = 50;
        for (long i = 0; i < count; ++i) {
            auto& object = platform::SceneObject::Create("cell");
            const Vector3 at{static_cast<float>(i % columns) - 25.0f, static_cast<float>(i / columns) - 10.0f,
                             static_cast<float>(i % 7)};
            object.GetTransform().SetPosition(at);
            object.AddComponent<platform::BoxCollider2D>().SetSize({0.9f, 0.9f});
            object.AddComponent<Touchable>();
            cells.push_back(camera->WorldToScreenPoint(at).xy());
        }
        g_manager = TouchEventManager::Instance();
    }
    Vector2 Cell(long index) const { return cells[static_cast<size_t>(index) % cells.size()]; }
};

void Report(benchmark::State& state, long allocationsBefore) {
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
}

// Two sets of finger ids take turns: one set presses while the other lifts.
void PressFrame(Scene& scene, long frame) {
    const int pressing = frame % 2 == 0 ? 0 : kPointers;
    const int lifting = kPointers - pressing;
    for (int f = 0; f < kPointers; ++f) {
        scene.fingers.TouchEnd(lifting + f);
        scene.fingers.TouchBegin(pressing + f, scene.Cell(frame * 7 + f * 13));
    }
    Engine::Get().RunFrame();
}

template <class Touchable>
void PressDispatch(benchmark::State& state) {
    Scene scene;
    scene.Build<Touchable>(state.range(0));
    long frame = 0;
    for (; frame < 8; ++frame)
        PressFrame(scene, frame);  // warm up: pools and buffers grow here
    const long before = bench::Allocations();
    for (auto _ : state)
        PressFrame(scene, frame++);
    Report(state, before);
    state.counters["presses_per_frame"] = kPointers;
    Engine::Get().Reset();
}

void BM_PressDispatch(benchmark::State& state) { PressDispatch<PressCounter>(state); }
void BM_PressAndSubscribe(benchmark::State& state) { PressDispatch<Relay>(state); }

void BM_HeldFingers(benchmark::State& state) {
    Scene scene;
    scene.Build<Relay>(state.range(0));
    for (int f = 0; f < kPointers; ++f)
        scene.fingers.TouchBegin(f, scene.Cell(f * 13));
    Engine::Get().RunFrames(4);
    const long before = bench::Allocations();
    for (auto _ : state)
        Engine::Get().RunFrame();
    Report(state, before);
    Engine::Get().Reset();
}

void BM_IdleFrame(benchmark::State& state) {
    Scene scene;
    scene.Build<PressCounter>(state.range(0));
    Engine::Get().RunFrames(4);
    const long before = bench::Allocations();
    for (auto _ : state)
        Engine::Get().RunFrame();
    Report(state, before);
    Engine::Get().Reset();
}

void BM_PressRays_BruteForce(benchmark::State& state) {
    Scene scene;
    scene.Build<PressCounter>(state.range(0));
    Engine::Get().RunFrames(4);
    std::vector<platform::RaycastHit2D> hits;
    hits.reserve(64);
    long frame = 8;
    size_t found = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        for (int f = 0; f < kPointers; ++f) {
            const platform::Ray ray = scene.camera->ScreenPointToRay(scene.Cell(frame * 7 + f * 13));
            found += platform::RaycastAll2DBruteForce(ray, hits);
        }
        Engine::Get().RunFrame();
        ++frame;
    }
    Report(state, before);
    state.counters["hits_per_frame"] = static_cast<double>(found) / static_cast<double>(state.iterations());
    Engine::Get().Reset();
}

}  // namespace

BENCHMARK(BM_PressDispatch)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressRays_BruteForce)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressAndSubscribe)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldFingers)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IdleFrame)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
