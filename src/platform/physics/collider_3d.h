#pragma once
// 3D colliders: a box or a sphere placed by the scene object's world pose. Only colliders that are
// enabled on an active object take part in queries (see physics_queries.h); they are listed in
// InstanceList<Collider3D>, in the order they were enabled.
//
// The shape's settings are set through setters, so that the broad phase learns of every change.

#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/physics/aabb.h"
#include "platform/physics/broad_phase.h"

namespace platform {

template <class T>
struct ReflectionOf;

class Collider3D;

// Where a ray meets a 3D collider.
struct RaycastHit3D {
    Ref<Collider3D> collider;
    Vector3 point;
    Vector3 normal;         // unit, pointing out of the shape at `point`
    float distance = 0.0f;  // from the ray's origin along its direction, world units
};

class Collider3D : public Component, public Listed<Collider3D> {
  public:
    ~Collider3D() override;

    bool isTrigger = false;  // an overlap volume rather than a solid; touch input may skip it
    // Shape centre in the object's local space.
    Vector3 Center() const { return center_; }
    void SetCenter(Vector3 center);

    // The first point of the shape along `ray` (unit direction) within `maxDistance`. A ray that
    // starts inside the shape meets it only with `hitBackfaces`, then where it leaves the shape.
    // Fills everything of `hit` but `collider`, which the caller names (it holds the mutable handle).
    virtual bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const = 0;
    // A box around the shape; false when the shape reaches without bound (a flattened object).
    virtual bool WorldBounds(Aabb& bounds) const = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after changing their shape.
    void ShapeChanged();

  private:
    template <class>
    friend struct ReflectionOf;
    friend class BroadPhase<Collider3D>;

    Vector3 center_;
    BroadPhaseEntry broadPhase_;
};

class BoxCollider3D final : public Collider3D {
  public:
    // Full extents, local units.
    Vector3 Size() const { return size_; }
    void SetSize(Vector3 size);

    bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const override;
    bool WorldBounds(Aabb& bounds) const override;

  private:
    template <class>
    friend struct ReflectionOf;
    Vector3 size_{1.0f, 1.0f, 1.0f};
};

class SphereCollider3D final : public Collider3D {
  public:
    // Local units; scaled by the largest of the object's scale components.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    bool Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const override;
    bool WorldBounds(Aabb& bounds) const override;

  private:
    template <class>
    friend struct ReflectionOf;
    float radius_ = 0.5f;
};

}  // namespace platform
