#include "platform/physics/physics_queries.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/core/instance_list.h"
#include "platform/physics/broad_phase.h"

namespace platform {
namespace {

bool& BackfaceSetting() {
    static bool on = [] {
        Engine::Get().AddResetHook([] { BackfaceSetting() = false; });
        return false;
    }();
    return on;
}

// Nearest first; ties by object slot, which is fixed for a given scene.
template <class Hit>
void SortByDistance(std::vector<Hit>& hits) {
    std::sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.Id().index < b.collider.Id().index;
    });
}

// A 2D query's ray: where it crosses a collider's plane, and whether the shape holds that point.
struct Plane2DRay {
    Vector3 origin;
    Vector3 direction;  // unit
    Vector2 normal;     // of every hit: against the ray's travel across the planes

    explicit Plane2DRay(const Ray& ray) : origin(ray.origin), direction(ray.direction.Normalized()) {
        normal = direction.xy().SqrLength() > 1e-12f ? (-direction.xy()).Normalized() : Vector2{};
    }
    // Never crosses a z plane (or has no direction).
    bool Crosses() const { return std::abs(direction.z) >= 1e-9f; }

    void Test(Collider2D& collider, float maxDistance, std::vector<RaycastHit2D>& hits) const {
        const float distance = (collider.PlaneZ() - origin.z) / direction.z;
        if (distance < 0.0f || distance > maxDistance) return;
        const Vector2 point = (origin + direction * distance).xy();
        if (!collider.OverlapPoint(point)) return;
        hits.push_back(RaycastHit2D{Ref<Collider2D>(&collider), point, normal, distance});
    }
};

}  // namespace

bool QueriesHitBackfaces() { return BackfaceSetting(); }
void SetQueriesHitBackfaces(bool on) { BackfaceSetting() = on; }

namespace {

// One query's work, whichever colliders it is offered: `candidates(unitRay, visit)` calls `visit`
// for every collider the ray may meet (the broad phase), or for all of them (the brute-force pass).
template <class Candidates>
size_t Cast2D(const Ray& ray, std::vector<RaycastHit2D>& hits, float maxDistance, Candidates&& candidates) {
    hits.clear();
    const Plane2DRay cast(ray);
    if (!cast.Crosses()) return 0;
    candidates(Ray{ray.origin, cast.direction},
               [&](Collider2D& collider) { cast.Test(collider, maxDistance, hits); });
    SortByDistance(hits);
    return hits.size();
}

template <class Candidates>
size_t Cast3D(const Ray& ray, std::vector<RaycastHit3D>& hits, float maxDistance, Candidates&& candidates) {
    hits.clear();
    const Vector3 direction = ray.direction.Normalized();
    if (direction.SqrLength() == 0.0f) return 0;
    const Ray unit{ray.origin, direction};
    const bool backfaces = QueriesHitBackfaces();
    RaycastHit3D hit;
    candidates(unit, [&](Collider3D& collider) {
        if (collider.Raycast(unit, maxDistance, backfaces, hit)) {
            hit.collider = Ref<Collider3D>(&collider);
            hits.push_back(hit);
        }
    });
    SortByDistance(hits);
    return hits.size();
}

template <class C>
auto BroadPhaseOf(float maxDistance) {
    return [maxDistance](const Ray& unit, auto&& visit) {
        BroadPhase<C>::Of().Raycast(unit, maxDistance, visit);
    };
}

template <class C>
auto EveryEnabled() {
    return [](const Ray&, auto&& visit) { InstanceList<C>::Enabled().ForEach(visit); };
}

}  // namespace

size_t RaycastAll2D(const Ray& ray, std::vector<RaycastHit2D>& hits, float maxDistance) {
    return Cast2D(ray, hits, maxDistance, BroadPhaseOf<Collider2D>(maxDistance));
}

size_t RaycastAll3D(const Ray& ray, std::vector<RaycastHit3D>& hits, float maxDistance) {
    return Cast3D(ray, hits, maxDistance, BroadPhaseOf<Collider3D>(maxDistance));
}

size_t RaycastAll2DBruteForce(const Ray& ray, std::vector<RaycastHit2D>& hits, float maxDistance) {
    return Cast2D(ray, hits, maxDistance, EveryEnabled<Collider2D>());
}

size_t RaycastAll3DBruteForce(const Ray& ray, std::vector<RaycastHit3D>& hits, float maxDistance) {
    return Cast3D(ray, hits, maxDistance, EveryEnabled<Collider3D>());
}

}  // namespace platform
