// Ray queries among N colliders nested two levels deep (rooms > shelves > places, as in the level
// scenes), spread so that the density stays the same as N grows. Each query with the broad phase
// runs beside the brute-force pass (every enabled collider tested) as its baseline.
//
//   BM_PointQuery2D       a tap through an orthographic camera: a ray square to the 2D planes,
//                         over a collider's centre
//   BM_SlantedRay2D       the same through a perspective camera: a slanted ray
//   BM_Ray3D              a slanted ray among 3D boxes and spheres
//   BM_PointQueryMoving   a point query after one shelf (1 in 50 colliders' parents) moved
// Each reports heap allocations per query.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "alloc_counter.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"
#include "platform/physics/physics_queries.h"

using platform::Engine;
using platform::Ray;
using platform::SceneObject;
using platform::Vector3;

namespace {

// Builds a repeatable level of colliders in the global engine, then times one ray query per
// iteration against it. Level::Build fills the scene and notes the shelves and collider centres;
// the query templates aim rays at those centres, add up the returned hit counts and hand the sum
// to Report. The query function is a template argument, so the broad-phase and brute-force
// variants run the same loop over the same sequence of rays. Report has to run before the closing
// engine reset, or the teardown's allocations would count as query allocations.
constexpr int kPlacesPerShelf = 10;
constexpr int kShelvesPerRoom = 5;

// Doesn't own the scene objects it points to: use the shelves only until the engine is next reset.
// Build appends to both vectors without clearing them, so each Level is built once.
struct Level {
    std::vector<SceneObject*> shelves;
    std::vector<Vector3> centres;  // of every collider, world space

    // `count` colliders, 2D (boxes and circles in planes z 0 to 6) or 3D (boxes and spheres).
    void Build(long count, bool flat) {
        Engine::Get().Reset();
        std::mt19937 random(1);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Only whole rooms of 50 colliders are made: 1000 gives 20 rooms, while 1049 would too.
        // The count must be at least 50, since Centre takes a remainder by the number of centres.
        const long rooms = count / (kPlacesPerShelf * kShelvesPerRoom);
        // Lays the rooms out in a roughly square block, so the level grows in both directions. 20
        // rooms give 4 + 1 = 5 columns and 4 rows; the + 1 also keeps the divisor below above
        // zero.
        const int columns = static_cast<int>(std::sqrt(static_cast<double>(rooms))) + 1;
        for (long room = 0; room < rooms; ++room) {
            SceneObject& r = SceneObject::Create("room");
            r.GetTransform().SetPosition(
                {static_cast<float>(room % columns) * 12.0f, static_cast<float>(room / columns) * 12.0f, 0});
            for (int shelf = 0; shelf < kShelvesPerRoom; ++shelf) {
                SceneObject& s = SceneObject::Create("shelf");
                s.SetParent(&r, false);
                s.GetTransform().SetLocalPosition({0, static_cast<float>(shelf) * 2.2f, 0});
                shelves.push_back(&s);
                for (int place = 0; place < kPlacesPerShelf; ++place) {
                    SceneObject& p = SceneObject::Create("place");
                    p.SetParent(&s, false);
                    // Neighbours stand 0.7 to 1.5 apart in x, so their outlines can overlap when
                    // seen along z, but they lie in different planes. A shelf reaches at most 9.9
                    // + 0.4 + 0.5 = 10.8 to the right, within the 12 units between rooms.
                    p.GetTransform().SetLocalPosition({static_cast<float>(place) * 1.1f + 0.4f * unit(random),
                                                       0.3f * unit(random), static_cast<float>(place % 7)});
                    // Turning about z alone tilts the boxes within their planes, so the 2D
                    // colliders stay square to the z axis.
                    p.GetTransform().SetLocalEulerAngles({0, 0, 360.0f * unit(random)});
                    const bool box = place % 2 == 0;
                    if (flat && box) p.AddComponent<platform::BoxCollider2D>().SetSize({0.8f, 0.6f});
                    if (flat && !box) p.AddComponent<platform::CircleCollider2D>().SetRadius(0.4f);
                    if (!flat && box) p.AddComponent<platform::BoxCollider3D>().SetSize({0.8f, 0.6f, 0.5f});
                    if (!flat && !box) p.AddComponent<platform::SphereCollider3D>().SetRadius(0.4f);
                    // World position, read after the room, the shelf and the place have all been
                    // positioned; any earlier it would miss part of the chain.
                    centres.push_back(p.GetTransform().Position());
                }
            }
        }
    }
    // Steps through the centres in a scattered but repeatable order, so that successive queries
    // don't hit neighbours. 7919 is prime and divides neither 1000 nor 10000, so each centre comes
    // up once before any repeats: with 1000 centres, i = 0, 1, 2 picks 0, 919, 838.
    const Vector3& Centre(size_t i) const { return centres[(i * 7919) % centres.size()]; }
};

// Averages over the iterations run, so call it after the timing loop. The hit average is also a
// check: the paired variants should agree over whole rounds of the centres.
void Report(benchmark::State& state, long allocationsBefore, size_t hits) {
    state.counters["allocs_per_query"] = static_cast<double>(bench::Allocations() - allocationsBefore) /
                                         static_cast<double>(state.iterations());
    state.counters["hits_per_query"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

using Query2D = size_t (*)(const Ray&, std::vector<platform::RaycastHit2D>&, float);
using Query3D = size_t (*)(const Ray&, std::vector<platform::RaycastHit3D>&, float);

template <Query2D query>
void PointQuery2D(benchmark::State& state) {
    Level level;
    level.Build(state.range(0), /*flat=*/true);
    std::vector<platform::RaycastHit2D> hits;
    // Reserved before the allocation count starts and reused by every query, so up to 64 hits need
    // no growth inside the loop.
    hits.reserve(64);
    size_t i = 0;
    size_t found = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        const Vector3& c = level.Centre(i++);
        // Starts in front of the nearest plane, z = 0, and runs along z through all of them. The
        // distance is spelled out because a call through a function pointer type can't use default
        // arguments.
        found += query(Ray{{c.x, c.y, -10}, {0, 0, 1}}, hits, platform::kUnlimitedDistance);
        benchmark::DoNotOptimize(hits.data());
    }
    Report(state, before, found);
    Engine::Get().Reset();
}

template <Query2D query>
void SlantedRay2D(benchmark::State& state) {
    Level level;
    level.Build(state.range(0), /*flat=*/true);
    std::vector<platform::RaycastHit2D> hits;
    hits.reserve(64);
    size_t i = 0;
    size_t found = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        const Vector3& c = level.Centre(i++);
        // Offsets the eye by a fixed amount, so the ray still passes through the centre but
        // crosses each plane at a different x and y. For a centre at z = 6 the direction is (2, 1,
        // 16), not normalised here.
        const Vector3 eye{c.x - 2.0f, c.y - 1.0f, -10};
        found += query(Ray{eye, c - eye}, hits, platform::kUnlimitedDistance);
        benchmark::DoNotOptimize(hits.data());
    }
    Report(state, before, found);
    Engine::Get().Reset();
}

template <Query3D query>
void Ray3D(benchmark::State& state) {
    Level level;
    level.Build(state.range(0), /*flat=*/false);
    std::vector<platform::RaycastHit3D> hits;
    hits.reserve(64);
    size_t i = 0;
    size_t found = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        const Vector3& c = level.Centre(i++);
        const Vector3 eye{c.x - 2.0f, c.y - 1.0f, -10};
        found += query(Ray{eye, c - eye}, hits, platform::kUnlimitedDistance);
        benchmark::DoNotOptimize(hits.data());
    }
    Report(state, before, found);
    Engine::Get().Reset();
}

template <Query2D query>
void PointQueryMoving(benchmark::State& state) {
    Level level;
    level.Build(state.range(0), /*flat=*/true);
    std::vector<platform::RaycastHit2D> hits;
    hits.reserve(64);
    for (int warm = 0; warm < 64; ++warm)  // the tree's free list and the move queue grow here
        query(Ray{{0, 0, -10}, {0, 0, 1}}, hits, platform::kUnlimitedDistance);
    // The warm-up hits are left out of the sum, which starts here along with the allocation count.
    size_t i = 0;
    size_t found = 0;
    const long before = bench::Allocations();
    for (auto _ : state) {
        SceneObject& shelf = *level.shelves[i % level.shelves.size()];
        const Vector3 at = shelf.GetTransform().LocalPosition();
        // Moves one shelf per iteration and flips its z on each full round, so every move is a
        // real change: with 100 shelves, iterations 0 to 99 set 0.5 and 100 to 199 set 0. Since x
        // and y stay as they were, the recorded centres remain valid targets for rays along z.
        shelf.GetTransform().SetLocalPosition(
            {at.x, at.y, (i / level.shelves.size()) % 2 == 0 ? 0.5f : 0.0f});
        const Vector3& c = level.Centre(i++);
        found += query(Ray{{c.x, c.y, -10}, {0, 0, 1}}, hits, platform::kUnlimitedDistance);
        benchmark::DoNotOptimize(hits.data());
    }
    Report(state, before, found);
    Engine::Get().Reset();
}

void BM_PointQuery2D(benchmark::State& state) { PointQuery2D<platform::RaycastAll2D>(state); }
void BM_PointQuery2D_BruteForce(benchmark::State& state) {
    PointQuery2D<platform::RaycastAll2DBruteForce>(state);
}
void BM_SlantedRay2D(benchmark::State& state) { SlantedRay2D<platform::RaycastAll2D>(state); }
void BM_SlantedRay2D_BruteForce(benchmark::State& state) {
    SlantedRay2D<platform::RaycastAll2DBruteForce>(state);
}
void BM_Ray3D(benchmark::State& state) { Ray3D<platform::RaycastAll3D>(state); }
void BM_Ray3D_BruteForce(benchmark::State& state) { Ray3D<platform::RaycastAll3DBruteForce>(state); }
void BM_PointQueryMoving(benchmark::State& state) { PointQueryMoving<platform::RaycastAll2D>(state); }
void BM_PointQueryMoving_BruteForce(benchmark::State& state) {
    PointQueryMoving<platform::RaycastAll2DBruteForce>(state);
}

}  // namespace

// The argument is the collider count passed to Build. Keep new values multiples of 50, and not of
// 7919, so that no collider is dropped and Centre still visits them all.
BENCHMARK(BM_PointQuery2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointQuery2D_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlantedRay2D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SlantedRay2D_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ray3D)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ray3D_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointQueryMoving)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PointQueryMoving_BruteForce)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
