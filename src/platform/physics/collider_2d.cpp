#include "platform/physics/collider_2d.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/quaternion.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

std::vector<Ref<Collider2D>>& Registry() {
    static std::vector<Ref<Collider2D>> colliders = [] {
        std::vector<Ref<Collider2D>> list;
        list.reserve(1024);
        Engine::Get().AddResetHook([] { Registry().clear(); });
        return list;
    }();
    return colliders;
}

}  // namespace

const std::vector<Ref<Collider2D>>& Collider2D::Enabled2D() { return Registry(); }

void Collider2D::OnEnable() { Registry().emplace_back(this); }

void Collider2D::OnDisable() {
    auto& colliders = Registry();
    const auto it = std::find(colliders.begin(), colliders.end(), Ref<Collider2D>(this));
    if (it != colliders.end()) colliders.erase(it);
}

float Collider2D::PlaneZ() const { return GetTransform().Position().z; }

bool BoxCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = GetTransform();
    const Quaternion rotation = t.Rotation();
    if (rotation.x == 0.0f && rotation.y == 0.0f) {
        // Turned about z only (the usual 2D case): the point is in the box's own plane, and no
        // point farther from the object's origin than the box's farthest corner can be inside.
        // Most colliders of a query end here, before any rotation is worked out.
        const Vector3 scale = t.LossyScale();
        const float reachX = std::abs(scale.x) * (std::abs(offset.x) + std::abs(size.x) * 0.5f);
        const float reachY = std::abs(scale.y) * (std::abs(offset.y) + std::abs(size.y) * 0.5f);
        if ((worldPoint - t.Position().xy()).SqrLength() > reachX * reachX + reachY * reachY) return false;
    }
    const Vector3 local = t.InverseTransformPoint(Vector3(worldPoint, PlaneZ()));
    return std::abs(local.x - offset.x) <= size.x * 0.5f && std::abs(local.y - offset.y) <= size.y * 0.5f;
}

bool CircleCollider2D::OverlapPoint(Vector2 worldPoint) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector2 centre =
        offset == Vector2{} ? t.Position().xy() : t.TransformPoint(Vector3(offset, 0.0f)).xy();
    const float worldRadius = radius * std::max(std::abs(scale.x), std::abs(scale.y));
    return (worldPoint - centre).SqrLength() <= worldRadius * worldRadius;
}

}  // namespace platform

GW_REFLECT(platform::Collider2D, "Collider2D", platform::Component)
    .Field("offset", &platform::Collider2D::offset)
    .Field("isTrigger", &platform::Collider2D::isTrigger);
GW_REFLECT(platform::BoxCollider2D, "BoxCollider2D", platform::Collider2D)
    .Field("size", &platform::BoxCollider2D::size)
    .Check("size", "no side below 0",
           [](const platform::BoxCollider2D& b) { return b.size.x >= 0.0f && b.size.y >= 0.0f; });
GW_REFLECT(platform::CircleCollider2D, "CircleCollider2D", platform::Collider2D)
    .Field("radius", &platform::CircleCollider2D::radius)
    .Check("radius", "a radius of at least 0",
           [](const platform::CircleCollider2D& c) { return c.radius >= 0.0f; });
