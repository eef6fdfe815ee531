#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/quaternion.h"
#include "platform/core/transform.h"

namespace platform {

Collider2D::~Collider2D() {
    // Only when OnDisable did not run (a subclass that overrides it without calling it).
    BroadPhase<Collider2D>::Of().Remove(*this, /*transformAlive=*/false);
}

void Collider2D::SetOffset(Vector2 offset) {
    offset_ = offset;
    ShapeChanged();
}

void Collider2D::OnEnable() {
    JoinInstanceList();
    BroadPhase<Collider2D>::Of().Add(*this);
}

void Collider2D::OnDisable() {
    LeaveInstanceList();
    BroadPhase<Collider2D>::Of().Remove(*this);
}

void Collider2D::ShapeChanged() { BroadPhase<Collider2D>::Of().Refresh(*this); }

float Collider2D::PlaneZ() const { return GetTransform().Position().z; }

void BoxCollider2D::SetSize(Vector2 size) {
    size_ = size;
    ShapeChanged();
}

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    const Vector2 offset = Offset();
    if (rotation.x == 0.0f && rotation.y == 0.0f) {
        // Turned about z only (the usual 2D case): the point is in the box's own plane, and no
        // point farther from the object's origin than the box's farthest corner can be inside.
        // Most colliders of a query end here, before any rotation is worked out.
        const Vector3 scale = t.LossyScale();
        const float reachX = std::abs(scale.x) * (std::abs(offset.x) + std::abs(size_.x) * 0.5f);
        const float reachY = std::abs(scale.y) * (std::abs(offset.y) + std::abs(size_.y) * 0.5f);
        if ((worldPoint - t.Position().xy()).SqrLength() > reachX * reachX + reachY * reachY) return false;
    }
    const Vector3 local = t.InverseTransformPoint(Vector3(worldPoint, PlaneZ()));
    return std::abs(local.x - offset.x) <= size_.x * 0.5f && std::abs(local.y - offset.y) <= size_.y * 0.5f;
}

bool BoxCollider2D::WorldBounds(Aabb& bounds) const {
    const Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const Vector3 scale = t.LossyScale();
    if (scale.x == 0.0f || scale.y == 0.0f) return false;  // every point of a line (or none)
    // A point of the plane, relative to the object, goes to local x/y by B (the inverse
    // rotation's x/y block), then divided by the scale. The box's corners go back by B's inverse.
    const Quaternion inverse = Quaternion::Inverse(t.Rotation());
    const Vector3 u = inverse * Vector3::Right();
    const Vector3 v = inverse * Vector3::Up();
    const float det = u.x * v.y - v.x * u.y;
    if (!(std::abs(det) >= 1e-3f)) return false;  // (nearly) edge-on: the region is a long strip
    const Vector2 offset = Offset();
    const Vector2 half{std::abs(size_.x) * 0.5f, std::abs(size_.y) * 0.5f};
    bounds = {Vector3(position.xy(), position.z), Vector3(position.xy(), position.z)};
    for (const float sx : {-1.0f, 1.0f}) {
        for (const float sy : {-1.0f, 1.0f}) {
            const float lx = scale.x * (offset.x + sx * half.x);
            const float ly = scale.y * (offset.y + sy * half.y);
            const Vector2 d{(v.y * lx - v.x * ly) / det, (u.x * ly - u.y * lx) / det};
            bounds.Include(Vector3(position.xy() + d, position.z));
        }
    }
    // Tilted, the corners are found through a turned matrix: allow for its rounding.
    if (std::abs(det) < 0.999f) bounds.Grow(1e-4f / std::abs(det) * (bounds.Magnitude() + 1.0f));
    return true;
}

void CircleCollider2D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector2 offset = Offset();
    const Vector2 centre =
        offset == Vector2{} ? t.Position().xy() : t.TransformPoint(Vector3(offset, 0.0f)).xy();
    const float worldRadius = radius_ * std::max(std::abs(scale.x), std::abs(scale.y));
    return (worldPoint - centre).SqrLength() <= worldRadius * worldRadius;
}

bool CircleCollider2D::WorldBounds(Aabb& bounds) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector2 offset = Offset();
    const Vector2 centre =
        offset == Vector2{} ? t.Position().xy() : t.TransformPoint(Vector3(offset, 0.0f)).xy();
    const float reach = std::abs(radius_ * std::max(std::abs(scale.x), std::abs(scale.y)));
    bounds = Aabb::Around(Vector3(centre, PlaneZ()), {reach, reach, 0.0f});
    return true;
}

}  // namespace platform

GW_REFLECT(platform::Collider2D, "Collider2D", platform::Component)
    .Field("offset", &platform::Collider2D::offset_)
    .Field("isTrigger", &platform::Collider2D::isTrigger);
GW_REFLECT(platform::BoxCollider2D, "BoxCollider2D", platform::Collider2D)
    .Field("size", &platform::BoxCollider2D::size_)
    .Check("size", "no side below 0",
           [](const platform::BoxCollider2D& b) { return b.Size().x >= 0.0f && b.Size().y >= 0.0f; });
GW_REFLECT(platform::CircleCollider2D, "CircleCollider2D", platform::Collider2D)
    .Field("radius", &platform::CircleCollider2D::radius_)
    .Check("radius", "a radius of at least 0",
           [](const platform::CircleCollider2D& c) { return c.Radius() >= 0.0f; });
