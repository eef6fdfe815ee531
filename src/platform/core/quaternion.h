#pragma once
// Rotations as unit quaternions. Euler angles are in degrees and applied z, then x, then y
// (roll, pitch, yaw), the usual order for a y-up, left-handed world with z forward.

#include "platform/core/vector.h"

namespace platform {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    static constexpr Quaternion Identity() { return {0, 0, 0, 1}; }
    // Rotation by `eulerDegrees`: z first, then x, then y.
    static Quaternion Euler(Vector3 eulerDegrees);
    static Quaternion AngleAxis(float degrees, Vector3 axis);
    // Rotation that turns +z to `forward` with +y as close as possible to `up`.
    static Quaternion LookRotation(Vector3 forward, Vector3 up = Vector3::Up());
    static Quaternion Inverse(Quaternion q) { return {-q.x, -q.y, -q.z, q.w}; }
    static float Dot(Quaternion a, Quaternion b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }
    // Angle in degrees between two rotations.
    static float Angle(Quaternion a, Quaternion b);

    // Euler angles in degrees, each in [0, 360).
    Vector3 EulerAngles() const;
    Quaternion Normalized() const;

    Quaternion operator*(Quaternion o) const;
    Vector3 operator*(Vector3 v) const;
    bool operator==(const Quaternion&) const = default;
};

}  // namespace platform
