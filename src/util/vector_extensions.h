#pragma once
// Functions on 2- and 3-component vectors. Angles are in degrees unless the name says otherwise;
// degrees become radians by multiplying with pi/180 and radians degrees with 180/pi, in float.

#include <numbers>

#include "platform/core/vector.h"

namespace Orvelle::Tools::Extensions {

inline constexpr float kDeg2Rad = std::numbers::pi_v<float> / 180.0f;
inline constexpr float kRad2Deg = 180.0f / std::numbers::pi_v<float>;

// True when the Euclidean distance between the two points is at most `epsilon`.
bool Approximate(platform::Vector2 v1, platform::Vector2 v2, float epsilon);
bool Approximate(platform::Vector3 v1, platform::Vector3 v2, float epsilon);

// `v` rotated counter-clockwise by `angle` degrees.
platform::Vector2 Rotate(platform::Vector2 v, float angle);

// The direction of `v` in degrees, in (-180, 180]; 0 for a zero vector.
float LocalAngle(platform::Vector2 v);
// The same in radians, in (-pi, pi].
float LocalAngleRad(platform::Vector2 v);

constexpr platform::Vector2 xy(platform::Vector3 v) { return {v.x, v.y}; }
constexpr platform::Vector3 xy(platform::Vector3 v, float x, float y) { return {x, y, v.z}; }
constexpr platform::Vector2 xz(platform::Vector3 v) { return {v.x, v.z}; }
constexpr platform::Vector3 xz(platform::Vector3 v, float x, float z) { return {x, v.y, z}; }
constexpr platform::Vector3 xyz(platform::Vector3, float x, float y, float z) { return {x, y, z}; }

// Has no effect: `v` is taken by value, so nothing the caller holds can change. Kept so that callers
// written against the toolkit compile; use `xy(v, x, y)` and assignment to change a vector.
constexpr void Set(platform::Vector3 v, platform::Vector2 xy, float z) {
    (void)v;
    (void)xy;
    (void)z;
}

}  // namespace Orvelle::Tools::Extensions
