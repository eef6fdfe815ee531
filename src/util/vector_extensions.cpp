#include "util/vector_extensions.h"

#include <cmath>

namespace Orvelle::Tools::Extensions {

bool Approximate(platform::Vector2 v1, platform::Vector2 v2, float epsilon) {
    return platform::Vector2::Distance(v1, v2) <= epsilon;
}

bool Approximate(platform::Vector3 v1, platform::Vector3 v2, float epsilon) {
    return platform::Vector3::Distance(v1, v2) <= epsilon;
}

platform::Vector2 Rotate(platform::Vector2 v, float angle) {
    const float a = angle * kDeg2Rad;
    const float c = std::cos(a);
    const float s = std::sin(a);
    return {v.x * c - v.y * s, v.x * s + v.y * c};
}

float LocalAngleRad(platform::Vector2 v) {
    const platform::Vector2 n = v.Normalized();  // a zero vector stays zero: atan2(0, 0) is 0
    const float angle = std::atan2(n.y, n.x);
    // atan2 answers -pi for a negative x with y = -0; the half-open range wants +pi there.
    return angle <= -std::numbers::pi_v<float> ? std::numbers::pi_v<float> : angle;
}

float LocalAngle(platform::Vector2 v) { return LocalAngleRad(v) * kRad2Deg; }

}  // namespace Orvelle::Tools::Extensions
