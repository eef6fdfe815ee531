#include "platform/physics/physics_queries.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"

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

}  // namespace

bool QueriesHitBackfaces() { return BackfaceSetting(); }
void SetQueriesHitBackfaces(bool on) { BackfaceSetting() = on; }

size_t RaycastAll2D(const Ray& ray, std::vector<RaycastHit2D>& hits, float maxDistance) {
    hits.clear();
    const Vector3 direction = ray.direction.Normalized();
    if (std::abs(direction.z) < 1e-9f) return 0;  // never crosses a z plane (or no direction)
    const Vector2 normal = direction.xy().SqrLength() > 1e-12f ? (-direction.xy()).Normalized() : Vector2{};
    for (const Ref<Collider2D>& ref : Collider2D::Enabled2D()) {
        const Collider2D* collider = ref.Get();
        if (collider == nullptr) continue;
        const float distance = (collider->PlaneZ() - ray.origin.z) / direction.z;
        if (distance < 0.0f || distance > maxDistance) continue;
        const Vector2 point = (ray.origin + direction * distance).xy();
        if (!collider->OverlapPoint(point)) continue;
        hits.push_back(RaycastHit2D{ref, point, normal, distance});
    }
    SortByDistance(hits);
    return hits.size();
}

size_t RaycastAll3D(const Ray& ray, std::vector<RaycastHit3D>& hits, float maxDistance) {
    hits.clear();
    const Vector3 direction = ray.direction.Normalized();
    if (direction.SqrLength() == 0.0f) return 0;
    const Ray unit{ray.origin, direction};
    const bool backfaces = QueriesHitBackfaces();
    RaycastHit3D hit;
    for (const Ref<Collider3D>& ref : Collider3D::Enabled3D()) {
        const Collider3D* collider = ref.Get();
        if (collider == nullptr) continue;
        if (collider->Raycast(unit, maxDistance, backfaces, hit)) {
            hit.collider = ref;
            hits.push_back(hit);
        }
    }
    SortByDistance(hits);
    return hits.size();
}

}  // namespace platform
