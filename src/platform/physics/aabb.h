#pragma once
// Axis-aligned boxes in world space, for the broad phase, and the ray test against them.

#include <algorithm>
#include <cmath>

#include "platform/core/vector.h"

namespace platform {

struct Aabb {
    Vector3 min;
    Vector3 max;

    static Aabb Around(Vector3 centre, Vector3 halfExtents) {
        return {centre - halfExtents, centre + halfExtents};
    }
    static Aabb Union(const Aabb& a, const Aabb& b) {
        return {{std::min(a.min.x, b.min.x), std::min(a.min.y, b.min.y), std::min(a.min.z, b.min.z)},
                {std::max(a.max.x, b.max.x), std::max(a.max.y, b.max.y), std::max(a.max.z, b.max.z)}};
    }

    void Include(Vector3 p) {
        min = {std::min(min.x, p.x), std::min(min.y, p.y), std::min(min.z, p.z)};
        max = {std::max(max.x, p.x), std::max(max.y, p.y), std::max(max.z, p.z)};
    }
    void Grow(float by) {
        min -= Vector3{by, by, by};
        max += Vector3{by, by, by};
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && min.z <= o.min.z && o.max.x <= max.x &&
               o.max.y <= max.y && o.max.z <= max.z;
    }
    bool IsFinite() const {
        return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
               std::isfinite(max.y) && std::isfinite(max.z);
    }
    // Largest coordinate magnitude: the scale of the rounding in anything computed near the box.
    float Magnitude() const {
        return std::max({std::abs(min.x), std::abs(min.y), std::abs(min.z), std::abs(max.x), std::abs(max.y),
                         std::abs(max.z)});
    }
    float LargestExtent() const { return std::max({max.x - min.x, max.y - min.y, max.z - min.z}); }
    // Half the surface area: the cost of a box in the tree (the chance that a ray meets it).
    float Cost() const {
        const Vector3 e = max - min;
        return e.x * e.y + e.y * e.z + e.z * e.x;
    }
};

// A ray prepared for many box tests: a box is met when the ray passes within `slack` of it at a
// distance in [0, maxDistance]. Conservative: rounding never turns a meeting into a miss, as the
// slack (set from the ray's own coordinates) covers the rounding of the shape tests.
class RayProbe {
  public:
    RayProbe(const Ray& unitRay, float maxDistance) : origin_(unitRay.origin), maxDistance_(maxDistance) {
        const float d[3] = {unitRay.direction.x, unitRay.direction.y, unitRay.direction.z};
        for (int axis = 0; axis < 3; ++axis) {
            // Exactly square to an axis: the ray's coordinate on it never changes. Nearly square
            // (a reciprocal that would overflow): that axis is not used to reject anything.
            parallel_[axis] = d[axis] == 0.0f;
            ignored_[axis] = !parallel_[axis] && std::abs(d[axis]) < 1e-20f;
            inverse_[axis] = parallel_[axis] || ignored_[axis] ? 0.0f : 1.0f / d[axis];
        }
        slack_ = 1e-5f * std::max({std::abs(origin_.x), std::abs(origin_.y), std::abs(origin_.z), 1.0f});
    }

    bool Meets(const Aabb& box) const {
        const float o[3] = {origin_.x, origin_.y, origin_.z};
        const float lo[3] = {box.min.x - slack_, box.min.y - slack_, box.min.z - slack_};
        const float hi[3] = {box.max.x + slack_, box.max.y + slack_, box.max.z + slack_};
        float enter = 0.0f;
        float leave = maxDistance_;
        for (int axis = 0; axis < 3; ++axis) {
            if (parallel_[axis]) {
                if (o[axis] < lo[axis] || o[axis] > hi[axis]) return false;
                continue;
            }
            if (ignored_[axis]) continue;
            float near = (lo[axis] - o[axis]) * inverse_[axis];
            float far = (hi[axis] - o[axis]) * inverse_[axis];
            if (near > far) std::swap(near, far);
            enter = std::max(enter, near);
            leave = std::min(leave, far);
            if (enter > leave) return false;
        }
        return true;
    }

  private:
    Vector3 origin_;
    float maxDistance_;
    float inverse_[3];
    bool parallel_[3];
    bool ignored_[3];
    float slack_;
};

}  // namespace platform
