#pragma once
// 3D colliders: a box or a sphere placed by the scene object's world pose. Only colliders that are
// enabled on an active object take part in queries (see physics_queries.h).

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace platform {

class Collider3D;

// Where a ray meets a 3D collider.
struct RaycastHit3D {
    Ref<Collider3D> collider;
    Vector3 point;
    Vector3 normal;         // unit, pointing out of the shape at `point`
    float distance = 0.0f;  // from the ray's origin along its direction, world units
};

class Collider3D : public Component {
  public:
    Vector3 center;          // shape centre in the object's local space
    bool isTrigger = false;  // an overlap volume rather than a solid; touch input may skip it

    // The first point of the shape along `ray` (unit direction) within `maxDistance`. A ray that
    // starts inside the shape meets it only with `hitBackfaces`, then where it leaves the shape.
    // Fills everything of `hit` but `collider`, which the caller names (it holds the mutable handle).
    virtual bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const = 0;

    // The colliders that take part in queries, in the order they were enabled.
    static const std::vector<Ref<Collider3D>>& Enabled3D();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider3D final : public Collider3D {
  public:
    Vector3 size{1.0f, 1.0f, 1.0f};  // full extents, local units

    bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const override;
};

class SphereCollider3D final : public Collider3D {
  public:
    float radius = 0.5f;  // local units; scaled by the largest of the object's scale components

    bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const override;
};

}  // namespace platform
