#pragma once
// Ray queries against the enabled colliders of the loaded scenes.
//
// Both queries clear `hits` and fill it with every collider the ray meets within `maxDistance`,
// nearest first; equal distances come in a fixed order (the same scene gives the same order). The
// caller keeps the vector between queries, so a query allocates nothing once it has room.
// A ray with a zero direction meets nothing.
//
// A broad phase over the colliders' cached world bounds (broad_phase.h) picks the colliders worth
// testing, so a query costs about O(log n + hits), not O(n); a ray square to the 2D planes (a tap
// through an orthographic camera) is a point query.

#include <limits>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"

namespace platform {

// Where a ray crosses a 2D collider's plane inside the shape.
struct RaycastHit2D {
    Ref<Collider2D> collider;
    Vector2 point;  // the crossing point's x and y
    Vector2
        normal;  // in the plane, against the ray's travel across it; zero when the ray is square to the plane
    float distance = 0.0f;  // from the ray's origin to the crossing, world units
};

inline constexpr float kUnlimitedDistance = std::numeric_limits<float>::infinity();

// Every 2D collider whose plane the ray crosses (at distance 0 or more) inside the shape.
size_t RaycastAll2D(const Ray& ray, std::vector<RaycastHit2D>& hits, float maxDistance = kUnlimitedDistance);
// Every 3D collider the ray meets (see Collider3D::Raycast and QueriesHitBackfaces).
size_t RaycastAll3D(const Ray& ray, std::vector<RaycastHit3D>& hits, float maxDistance = kUnlimitedDistance);

// The same queries answered by testing every enabled collider, without the broad phase: the
// reference the broad phase is checked and measured against. Same results, O(n).
size_t RaycastAll2DBruteForce(const Ray& ray, std::vector<RaycastHit2D>& hits,
                              float maxDistance = kUnlimitedDistance);
size_t RaycastAll3DBruteForce(const Ray& ray, std::vector<RaycastHit3D>& hits,
                              float maxDistance = kUnlimitedDistance);

// Whether 3D queries also meet shapes from inside: a ray that starts inside a box or sphere meets
// its far side only when this is on. Off by default and after a world reset.
bool QueriesHitBackfaces();
void SetQueriesHitBackfaces(bool on);

}  // namespace platform
