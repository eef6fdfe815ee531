// The routine host's polling pass: N registered pollable actions, one frame per iteration.
// Reports nanoseconds per action and heap allocations per frame, next to a plain loop over a
// vector of function pointers doing the same work.

#include <benchmark/benchmark.h>

#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"

using Orvelle::Tools::CoroutineHolder;

namespace {

struct Ticker {
    int ticks = 0;
    bool Tick() {
        ++ticks;
        return true;
    }
};

struct TickerComponent : platform::Component {
    int ticks = 0;
    bool Tick() {
        ++ticks;
        return true;
    }
};

void ReportPerAction(benchmark::State& state, long allocationsBefore, long n) {
    state.counters["ns_per_action"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
}

void BM_PollPass_PlainTargets(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    std::vector<Ticker> tickers(static_cast<size_t>(n));
    for (auto& t : tickers)
        CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&Ticker::Tick>(&t));
    platform::Engine::Get().RunFrames(3);  // warm up: steady state from here
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    ReportPerAction(state, before, n);
    platform::Engine::Get().Reset();
}

void BM_PollPass_ComponentTargets(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    auto& holder = platform::SceneObject::Create("tickers");
    for (long i = 0; i < n; ++i) {
        auto& t = holder.AddComponent<TickerComponent>();
        CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&TickerComponent::Tick>(&t));
    }
    platform::Engine::Get().RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    ReportPerAction(state, before, n);
    platform::Engine::Get().Reset();
}

// The frame around the pass: what a frame costs with the host polling nothing. Subtract it from
// the pass figures above for the pass alone.
void BM_FrameWithoutActions(benchmark::State& state) {
    platform::Engine::Get().Reset();
    Ticker one;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&Ticker::Tick>(&one));
    platform::Engine::Get().RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    ReportPerAction(state, before, 1);
    platform::Engine::Get().Reset();
}

// The yardstick: the same work through a vector of plain function pointers.
std::vector<Ticker>* g_plain = nullptr;
template <size_t I>
bool PlainTick(size_t index) {
    return (*g_plain)[index].Tick();
}

void BM_PlainFunctionPointerLoop(benchmark::State& state) {
    const long n = state.range(0);
    std::vector<Ticker> tickers(static_cast<size_t>(n));
    g_plain = &tickers;
    std::vector<bool (*)(size_t)> calls(static_cast<size_t>(n), &PlainTick<0>);
    const long before = bench::Allocations();
    for (auto _ : state) {
        for (size_t i = 0; i < calls.size(); ++i) {
            if (!calls[i](i)) break;
        }
        benchmark::ClobberMemory();
    }
    ReportPerAction(state, before, n);
}

}  // namespace

BENCHMARK(BM_PollPass_PlainTargets)->Arg(1000)->Arg(10000);
BENCHMARK(BM_PollPass_ComponentTargets)->Arg(1000)->Arg(10000);
BENCHMARK(BM_FrameWithoutActions);
BENCHMARK(BM_PlainFunctionPointerLoop)->Arg(1000)->Arg(10000);
BENCHMARK_MAIN();
