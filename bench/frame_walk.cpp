// The frame walk's cost per component, whole frames, N components on N objects.
//
//   BM_FrameWithoutHooks      N components that override no per-frame hook: after their first
//                             frame they are in no per-frame list; the frame costs its fixed part.
//   BM_EmptyFrame             the same frame with no component at all: that fixed part.
//   BM_FrameWithOnFrame       N components that override OnFrame (a counter increment).
//   BM_VirtualCallLoop        baseline: a plain loop of N virtual calls to the same increment,
//                             through pointers to small objects allocated one by one.
//   BM_VirtualCallsOnComponents  baseline: the same plain loop over the very components of
//                             BM_FrameWithOnFrame (their memory is what a frame must touch).
// Items per second count components; each also reports heap allocations per frame.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

using platform::Engine;

// Outside an anonymous namespace and out of line, so that the baselines' calls stay real virtual
// calls (the compiler would otherwise see every override and inline the increment).
namespace frame_walk {

struct Idle : platform::Component {};

struct Ticking : platform::Component {
    long ticks = 0;
    [[gnu::noinline]] void OnFrame() override;
};
void Ticking::OnFrame() { ++ticks; }

struct Base {
    virtual ~Base() = default;
    virtual void Tick() = 0;
};
struct Derived : Base {
    long ticks = 0;
    [[gnu::noinline]] void Tick() override;
};
void Derived::Tick() { ++ticks; }

}  // namespace frame_walk

namespace {

using frame_walk::Base;
using frame_walk::Derived;
using frame_walk::Idle;
using frame_walk::Ticking;

template <class C>
void Populate(int count) {
    Engine::Get().Reset();
    for (int i = 0; i < count; ++i)
        platform::SceneObject::Create("o").AddComponent<C>();
    Engine::Get().RunFrames(2);  // first-frame hooks run; the lists settle
}

template <class C>
void RunFrames(benchmark::State& state) {
    const int count = static_cast<int>(state.range(0));
    Populate<C>(count);
    const long before = bench::Allocations();
    for (auto _ : state)
        Engine::Get().RunFrame();
    state.counters["allocs/frame"] = benchmark::Counter(static_cast<double>(bench::Allocations() - before) /
                                                        static_cast<double>(state.iterations()));
    state.SetItemsProcessed(state.iterations() * count);
    Engine::Get().Reset();
}

void BM_FrameWithoutHooks(benchmark::State& state) { RunFrames<Idle>(state); }
void BM_FrameWithOnFrame(benchmark::State& state) { RunFrames<Ticking>(state); }

void BM_EmptyFrame(benchmark::State& state) {
    Engine::Get().Reset();
    for (auto _ : state)
        Engine::Get().RunFrame();
}

void BM_VirtualCallLoop(benchmark::State& state) {
    std::vector<std::unique_ptr<Base>> objects;
    for (int64_t i = 0; i < state.range(0); ++i)
        objects.push_back(std::make_unique<Derived>());
    for (auto _ : state) {
        for (const auto& o : objects)
            o->Tick();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_VirtualCallsOnComponents(benchmark::State& state) {
    Engine::Get().Reset();
    std::vector<Ticking*> components;
    for (int64_t i = 0; i < state.range(0); ++i)
        components.push_back(&platform::SceneObject::Create("o").AddComponent<Ticking>());
    for (auto _ : state) {
        for (Ticking* c : components)
            c->OnFrame();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    Engine::Get().Reset();
}

}  // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_FrameWithoutHooks)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameWithOnFrame)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VirtualCallLoop)->Arg(1000)->Arg(10000);
BENCHMARK(BM_VirtualCallsOnComponents)->Arg(1000)->Arg(10000);

BENCHMARK_MAIN();
