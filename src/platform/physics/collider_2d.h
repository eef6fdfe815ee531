#pragma once
// 2D colliders: flat shapes lying in their scene object's z plane (the plane z = the object's world
// z), placed by the object's world position, z rotation and x/y scale. A ray finds one where it
// crosses that plane inside the shape (see physics_queries.h). Only colliders that are enabled on
// an active object take part in queries; they are listed in InstanceList<Collider2D>, in the
// order they were enabled.
//
// The shape's settings are set through setters, so that the broad phase learns of every change.

#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/vector.h"
#include "platform/physics/aabb.h"
#include "platform/physics/broad_phase.h"

namespace platform {

template <class T>
struct ReflectionOf;

class Collider2D : public Component, public Listed<Collider2D> {
  public:
    ~Collider2D() override;

    // Authored settings.
    bool isTrigger = false;  // an overlap volume rather than a solid; touch input may skip it
    // Shape centre, in the object's local x/y.
    Vector2 Offset() const { return offset_; }
    void SetOffset(Vector2 offset);

    // Whether a world point lying in this collider's plane is inside the shape (edges included).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    // World z of the plane the shape lies in.
    float PlaneZ() const;
    // A box around every point of the plane that OverlapPoint accepts, flat at PlaneZ; false when
    // those points reach without bound (the object turned edge-on to the plane, or flattened).
    virtual bool WorldBounds(Aabb& bounds) const = 0;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    // Subclasses call this after changing their shape.
    void ShapeChanged();

  private:
    template <class>
    friend struct ReflectionOf;
    friend class BroadPhase<Collider2D>;

    Vector2 offset_;
    BroadPhaseEntry broadPhase_;
};

class BoxCollider2D final : public Collider2D {
  public:
    // Full width and height, local units.
    Vector2 Size() const { return size_; }
    void SetSize(Vector2 size);

    bool OverlapPoint(Vector2 worldPoint) const override;
    bool WorldBounds(Aabb& bounds) const override;

  private:
    template <class>
    friend struct ReflectionOf;
    Vector2 size_{1.0f, 1.0f};
};

class CircleCollider2D final : public Collider2D {
  public:
    // Local units; scaled by the larger of the object's x/y scale.
    float Radius() const { return radius_; }
    void SetRadius(float radius);

    bool OverlapPoint(Vector2 worldPoint) const override;
    bool WorldBounds(Aabb& bounds) const override;

  private:
    template <class>
    friend struct ReflectionOf;
    float radius_ = 0.5f;
};

}  // namespace platform
