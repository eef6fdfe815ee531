/*
 * Tests rays exactly against boxes and spheres and works out the world bounds the broad phase
 * keeps for them. Setters store the new value first and then ask for a refresh, which needs the
 * finished shape. Queries call Raycast only on the colliders the broad phase offers, so
 * WorldBounds must cover whatever Raycast can hit, or return false for a shape without bound. Each
 * pair therefore shares its scale rule: one flatness threshold for boxes, the largest scale
 * component for spheres.
 */
#include "platform/physics/collider_3d.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/authoring/reflect.h"
#include "platform/core/quaternion.h"
#include "platform/core/transform.h"

namespace platform {
namespace {

float Coord(const Vector3& v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }

Vector3 Axis(int axis, float sign) {
    return axis == 0 ? Vector3{sign, 0, 0} : axis == 1 ? Vector3{0, sign, 0} : Vector3{0, 0, sign};
}

// A flattened axis gets 0 rather than a huge factor: the local ray then stands still on it at
// minus the centre, and can hit only if that lies within the half size.
Vector3 SafeInverse(Vector3 s) {
    auto inv = [](float v) { return std::abs(v) > 1e-12f ? 1.0f / v : 0.0f; };
    return {inv(s.x), inv(s.y), inv(s.z)};
}

}  // namespace

Collider3D::~Collider3D() {
    // Only when OnDisable did not run (a subclass that overrides it without calling it).
    BroadPhase<Collider3D>::Of().Remove(*this, /*transformAlive=*/false);
}

void Collider3D::SetCenter(Vector3 center) {
    center_ = center;
    ShapeChanged();
}

// Brute-force queries walk the instance list and normal ones the broad phase, so both must hold
// the same colliders to agree.
void Collider3D::OnEnable() {
    JoinInstanceList();
    BroadPhase<Collider3D>::Of().Add(*this);
}

void Collider3D::OnDisable() {
    LeaveInstanceList();
    BroadPhase<Collider3D>::Of().Remove(*this);
}

void Collider3D::ShapeChanged() { BroadPhase<Collider3D>::Of().Refresh(*this); }

void BoxCollider3D::SetSize(Vector3 size) {
    size_ = size;
    ShapeChanged();
}

// Cuts the ray against three pairs of faces and keeps the overlap of the three intervals. For a
// unit box at the origin and a ray from z = -5 along +z, the z faces give 4.5 to 5.5, so the hit
// is at 4.5 with normal -z.
bool BoxCollider3D::Raycast(const Ray& ray, float maxDistance, bool hitBackfaces, RaycastHit3D& hit) const {
    const Transform& t = GetTransform();
    const Vector3 position = t.Position();
    const Quaternion rotation = t.Rotation();
    const Quaternion inverse = Quaternion::Inverse(rotation);
    const Vector3 inverseScale = SafeInverse(t.LossyScale());
    // The ray in the box's local space. The map is affine, so the ray parameter (world distance
    // along a unit direction) is the same on both sides.
    const Vector3 origin = Vector3::Scale(inverse * (ray.origin - position), inverseScale) - Center();
    // Must stay unnormalized: at z scale 2 the local z step is 0.5 per world unit, which keeps
    // `enter` and `leave` in world distance.
    const Vector3 direction = Vector3::Scale(inverse * ray.direction, inverseScale);
    const Vector3 half = Vector3::Scale(size_, {0.5f, 0.5f, 0.5f});

    float enter = -std::numeric_limits<float>::infinity();
    float leave = std::numeric_limits<float>::infinity();
    int enterAxis = -1;
    int leaveAxis = -1;
    for (int axis = 0; axis < 3; ++axis) {
        const float o = Coord(origin, axis);
        const float d = Coord(direction, axis);
        const float h = std::abs(Coord(half, axis));
        if (std::abs(d) < 1e-12f) {
            if (o < -h || o > h) return false;  // parallel to this slab and outside it
            continue;
        }
        float near = (-h - o) / d;
        float far = (h - o) / d;
        if (near > far) std::swap(near, far);
        // Strict, so when a ray enters exactly through an edge the earlier axis gives the normal.
        if (near > enter) {
            enter = near;
            enterAxis = axis;
        }
        if (far < leave) {
            leave = far;
            leaveAxis = axis;
        }
        if (enter > leave) return false;
    }
    // The box is wholly behind the origin, or the local ray moves along no axis and there is no
    // face to name.
    if (leave < 0.0f || enterAxis < 0) return false;

    float distance = enter;
    Vector3 localNormal;
    if (enter >= 0.0f) {
        localNormal = Axis(enterAxis, Coord(direction, enterAxis) > 0.0f ? -1.0f : 1.0f);
    } else {
        if (!hitBackfaces) return false;  // the ray starts inside
        distance = leave;
        localNormal = Axis(leaveAxis, Coord(direction, leaveAxis) > 0.0f ? 1.0f : -1.0f);
    }
    if (distance > maxDistance) return false;

    // Written only once the hit is certain, so a miss leaves `hit` untouched.
    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    // Normals go through the inverse transpose of the scale.
    hit.normal = (rotation * Vector3::Scale(localNormal, inverseScale)).Normalized();
    return true;
}

bool BoxCollider3D::WorldBounds(Aabb& bounds) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    // A flattened axis: the ray test reads every point as level with the centre on it, so the
    // shape reaches along that axis without bound (or is nowhere).
    const auto flat = [](float s) { return !(std::abs(s) > 1e-12f); };  // as SafeInverse sees it
    // The negated comparison makes a NaN scale count as flat too.
    if (flat(scale.x) || flat(scale.y) || flat(scale.z)) return false;
    const Quaternion rotation = t.Rotation();
    const Vector3 centre = t.Position() + rotation * Vector3::Scale(scale, Center());
    const Vector3 half = Vector3::Scale(size_, {0.5f, 0.5f, 0.5f});
    // Each world axis gets the reach of the three turned, scaled local half extents.
    const Vector3 ex = rotation * Vector3{std::abs(scale.x * half.x), 0.0f, 0.0f};
    const Vector3 ey = rotation * Vector3{0.0f, std::abs(scale.y * half.y), 0.0f};
    const Vector3 ez = rotation * Vector3{0.0f, 0.0f, std::abs(scale.z * half.z)};
    // Absolute values add up the worst corner: a unit box turned 45 degrees about z reaches 0.354
    // + 0.354 = 0.707 along x.
    const Vector3 reach{std::abs(ex.x) + std::abs(ey.x) + std::abs(ez.x),
                        std::abs(ex.y) + std::abs(ey.y) + std::abs(ez.y),
                        std::abs(ex.z) + std::abs(ey.z) + std::abs(ez.z)};
    bounds = Aabb::Around(centre, reach);
    return true;
}

void SphereCollider3D::SetRadius(float radius) {
    radius_ = radius;
    ShapeChanged();
}

// Solves t*t + 2bt + c = 0, which holds only for a unit direction. Starting 5 units before a
// sphere of radius 0.5 and aiming at its centre, b = -5 and c = 24.75, so the root is 0.5 and the
// distance 4.5.
bool SphereCollider3D::Raycast(const Ray& ray, float maxDistance, bool hitBackfaces,
                               RaycastHit3D& hit) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector3 centre = t.Position() + t.Rotation() * Vector3::Scale(scale, Center());
    const float worldRadius = radius_ * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)});

    const Vector3 m = ray.origin - centre;
    const float b = Vector3::Dot(m, ray.direction);
    const float c = m.SqrLength() - worldRadius * worldRadius;
    if (c > 0.0f && b > 0.0f) return false;  // outside and pointing away
    const float discriminant = b * b - c;
    if (discriminant < 0.0f) return false;
    const float root = std::sqrt(discriminant);
    float distance = -b - root;
    if (c < 0.0f) {
        if (!hitBackfaces) return false;  // the ray starts inside
        distance = -b + root;
    }
    // A start exactly on the surface has c = 0 and counts as a hit at 0; heading outwards, the
    // near root would be -2b.
    distance = std::max(distance, 0.0f);
    if (distance > maxDistance) return false;

    hit.distance = distance;
    hit.point = ray.GetPoint(distance);
    hit.normal = (hit.point - centre).Normalized();
    return true;
}

bool SphereCollider3D::WorldBounds(Aabb& bounds) const {
    const Transform& t = GetTransform();
    const Vector3 scale = t.LossyScale();
    const Vector3 centre = t.Position() + t.Rotation() * Vector3::Scale(scale, Center());
    // The ray test squares the radius, so a negative one still hits; the absolute value keeps the
    // bounds around it.
    const float reach =
        std::abs(radius_ * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}));
    bounds = Aabb::Around(centre, {reach, reach, reach});
    return true;
}

}  // namespace platform

GW_REFLECT(platform::Collider3D, "Collider3D", platform::Component)
    .Field("center", &platform::Collider3D::center_)
    .Field("isTrigger", &platform::Collider3D::isTrigger);
// SetSize does not apply this check; the ray test and bounds use absolute half sizes, so a
// negative side acts like a positive one.
GW_REFLECT(platform::BoxCollider3D, "BoxCollider3D", platform::Collider3D)
    .Field("size", &platform::BoxCollider3D::size_)
    .Check("size", "no side below 0", [](const platform::BoxCollider3D& b) {
        return b.Size().x >= 0.0f && b.Size().y >= 0.0f && b.Size().z >= 0.0f;
    });
GW_REFLECT(platform::SphereCollider3D, "SphereCollider3D", platform::Collider3D)
    .Field("radius", &platform::SphereCollider3D::radius_)
    .Check("radius", "a radius of at least 0",
           [](const platform::SphereCollider3D& s) { return s.Radius() >= 0.0f; });
