// Line followers: N followers on twenty authored lines (two curves and a straight segment each),
// going back and forth (each end of line turns the follower round and starts it again), one frame
// per iteration. Beside it, the same walk along the same polylines and the same transform writes in
// a bare loop, and a frame with the same objects and no follower moving (the engine's own share).
// Reports nanoseconds per follower and heap allocations per frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/delegate.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tracks/line.h"
#include "tracks/line_follower.h"

using Orvelle::Utils::Line;
using Orvelle::Utils::LineFollower;
using platform::Vector3;

namespace {

constexpr int kLines = 20;

void Report(benchmark::State& state, long allocationsBefore, long n) {
    state.counters["ns_per_follower"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * static_cast<double>(n),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
}

Line::Node MakeNode(Line::EMode mode, Vector3 position, Vector3 left, Vector3 right) {
    Line::Node node;
    node.mode = mode;
    node.position = position;
    node.tangentLeft = left;
    node.tangentRight = right;
    return node;
}

// Twenty tracks as a scene would hold them: an S of two curves, then a straight run.
std::vector<Line*> MakeLines() {
    std::vector<Line*> lines;
    for (int l = 0; l < kLines; ++l) {
        const float y = static_cast<float>(l) * 2.0f;
        auto& object = platform::SceneObject::Create("track");
        object.GetTransform().SetPosition({0, y, 0});
        auto line = std::make_unique<Line>();
        line->nodes = {MakeNode(Line::EMode::Free, {0, 0, 0}, {0, 0, 0}, {1, 1, 0}),
                       MakeNode(Line::EMode::TagentFull, {2, 0, 0}, {1, -1, 0}, {2, 0, 0}),
                       MakeNode(Line::EMode::Free, {6, 0, 0}, {6, 0, 0}, {6, 0, 0})};
        lines.push_back(static_cast<Line*>(&object.AddComponent(std::move(line))));
    }
    return lines;
}

float SpeedOf(long i) { return 1.0f + 0.25f * static_cast<float>(i % 7); }

void BM_LineFollowers(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    const std::vector<Line*> lines = MakeLines();
    for (long i = 0; i < n; ++i) {
        auto& object = platform::SceneObject::Create("cart");
        auto made = std::make_unique<LineFollower>();
        made->speed = SpeedOf(i);
        made->useGlobalLine = false;
        made->line = lines[static_cast<size_t>(i % kLines)];
        auto& follower = static_cast<LineFollower&>(object.AddComponent(std::move(made)));
        follower.rendererToReverse = &object;
        follower.endOfLine.Add(platform::Delegate<void()>::Bind<&LineFollower::Rotate>(&follower));
        follower.endOfLine.Add(platform::Delegate<void()>::Bind<&LineFollower::StartMove>(&follower));
        follower.StartMove();
    }
    platform::Engine::Get().RunFrames(3);  // first frames done: steady state from here
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    Report(state, before, n);
    platform::Engine::Get().Reset();
}

// The yardstick: the same polylines copied out, walked back and forth by the same arithmetic, the
// same world points written to the same number of transforms, in a bare loop.
void BM_BarePolylineWalk(benchmark::State& state) {
    platform::Engine::Get().Reset();
    const long n = state.range(0);
    const std::vector<Line*> lines = MakeLines();
    struct Polyline {
        std::vector<Vector3> points;  // line-local, the end point last
        std::vector<float> lengths;
        const platform::Transform* space;
    };
    std::vector<Polyline> polylines;
    for (const Line* line : lines) {
        Polyline p{{}, {}, &line->GetTransform()};
        for (const Line::SmallNode& node : line->BreakNodes()) {
            p.points.push_back(node.position);
            p.lengths.push_back(node.distance);
        }
        p.points.push_back(line->EndPoint());
        polylines.push_back(std::move(p));
    }
    struct Walker {
        platform::Transform* pose;
        const Polyline* line;
        int segment = 0;
        float fraction = 0.0f;
        float speed;
        float direction = 1.0f;
    };
    std::vector<Walker> walkers;
    for (long i = 0; i < n; ++i) {
        auto& object = platform::SceneObject::Create("cart");
        walkers.push_back(
            {&object.GetTransform(), &polylines[static_cast<size_t>(i % kLines)], 0, 0.0f, SpeedOf(i)});
    }
    const float step = platform::Engine::Get().Clock().FixedStep();
    const long before = bench::Allocations();
    for (auto _ : state) {
        for (Walker& w : walkers) {
            const int last = static_cast<int>(w.line->lengths.size()) - 1;
            float d = w.speed * step * w.direction;
            for (;;) {
                const float length = w.line->lengths[static_cast<size_t>(w.segment)];
                const float left = d > 0.0f ? (1.0f - w.fraction) * length : w.fraction * length;
                if (std::abs(d) <= left) {
                    if (length > 0.0f) w.fraction += d / length;
                    break;
                }
                d += d > 0.0f ? -left : left;
                if (d > 0.0f ? w.segment == last : w.segment == 0) {
                    w.fraction = d > 0.0f ? 1.0f : 0.0f;
                    w.direction = -w.direction;
                    break;
                }
                w.segment += d > 0.0f ? 1 : -1;
                w.fraction = d > 0.0f ? 0.0f : 1.0f;
            }
            const size_t k = static_cast<size_t>(w.segment);
            const Vector3 local = Vector3::Lerp(w.line->points[k], w.line->points[k + 1], w.fraction);
            w.pose->SetPosition(w.line->space->TransformPoint(local));
        }
        benchmark::ClobberMemory();
    }
    Report(state, before, n);
    platform::Engine::Get().Reset();
}

void BM_FrameWithoutFollowers(benchmark::State& state) {
    platform::Engine::Get().Reset();
    MakeLines();
    for (long i = 0; i < state.range(0); ++i)
        platform::SceneObject::Create("cart");
    platform::Engine::Get().RunFrames(3);
    const long before = bench::Allocations();
    for (auto _ : state)
        platform::Engine::Get().RunFrame();
    Report(state, before, state.range(0));
    platform::Engine::Get().Reset();
}

}  // namespace

BENCHMARK(BM_LineFollowers)->Arg(200);
BENCHMARK(BM_BarePolylineWalk)->Arg(200);
BENCHMARK(BM_FrameWithoutFollowers)->Arg(200);
BENCHMARK_MAIN();
