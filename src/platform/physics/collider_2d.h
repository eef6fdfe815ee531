#pragma once
// 2D colliders: flat shapes lying in their scene object's z plane (the plane z = the object's world
// z), placed by the object's world position, z rotation and x/y scale. A ray finds one where it
// crosses that plane inside the shape (see physics_queries.h). Only colliders that are enabled on
// an active object take part in queries.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"

namespace platform {

class Collider2D : public Component {
  public:
    // Authored settings.
    Vector2 offset;          // shape centre, in the object's local x/y
    bool isTrigger = false;  // an overlap volume rather than a solid; touch input may skip it

    // Whether a world point lying in this collider's plane is inside the shape (edges included).
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;
    // World z of the plane the shape lies in.
    float PlaneZ() const;

    // The colliders that take part in queries, in the order they were enabled.
    static const std::vector<Ref<Collider2D>>& Enabled2D();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

class BoxCollider2D final : public Collider2D {
  public:
    Vector2 size{1.0f, 1.0f};  // full width and height, local units

    bool OverlapPoint(Vector2 worldPoint) const override;
};

class CircleCollider2D final : public Collider2D {
  public:
    float radius = 0.5f;  // local units; scaled by the larger of the object's x/y scale

    bool OverlapPoint(Vector2 worldPoint) const override;
};

}  // namespace platform
