/*
 * Holds a camera's turn and pan within authored limits and eases values toward a goal, keeping no
 * state between calls. A turn is split into pitch and yaw; each passes through HoldAround, which
 * gives both the free angle and its held counterpart, and the elastic step blends the two before a
 * rotation is rebuilt. A pan takes the same path with plain clamps on a rectangle. The range
 * checks state which authored numbers the pan limits can work with.
 */
#include "game/rig_maths.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools::rig {

using platform::Quaternion;
using platform::Vector2;
using platform::Vector3;

namespace {

// An angle in [0, 360).
float Positive(float degrees) { return degrees - 360.0f * std::floor(degrees / 360.0f); }

// An angle held within [reference - below, reference + above], measured round the circle from
// the lower limit, so that a range across +-180 holds as any other. `value` comes back as the
// same angle written near the range, and `held` as the limit it goes to when outside (the nearer
// one round the circle), or as `value` inside.
void HoldAround(float angle, float reference, float below, float above, float& value, float& held) {
    // With reference 170 and 90 allowed each way, the range runs from 80 to 260. An angle of -170
    // lies 110 past the lower limit, so it is inside and comes back as 190, the same direction
    // written without the jump at 180.
    const float fromLower = Positive(angle - (reference - below));
    if (fromLower <= below + above) {
        value = held = reference - below + fromLower;
        return;
    }
    // For a range of -40 to 75, an angle of 100 is 25 past the upper limit and 220 short of the
    // lower one, so it is held at 75. An angle of -100 is 185 past and 60 short, so it is held at
    // -40. A tie goes to the upper limit.
    const float pastUpper = fromLower - (below + above);
    const float shortOfLower = 360.0f - fromLower;
    if (pastUpper <= shortOfLower) {
        value = reference + above + pastUpper;
        held = reference + above;
    } else {
        value = reference - below - shortOfLower;
        held = reference - below;
    }
}

}  // namespace

float ClampAngle(float value) {
    // At most one turn is taken off or added, so 541 comes out as 181, still outside the half
    // circle.
    if (std::trunc(value) > 180.0f) value -= 360.0f;
    if (std::trunc(value) < -180.0f) value += 360.0f;
    return value;
}

float StepFraction(float rate, float dt) { return Clamp(rate * dt, 0.0f, 1.0f); }

// The upper limit is applied last, which is why it wins in a reversed range. A NaN value fails
// both comparisons and comes out as NaN.
float Clamp(float value, float low, float high) { return std::min(std::max(value, low), high); }

Quaternion RotationOf(float pitch, float yaw) { return Quaternion::Euler({pitch, yaw, 0.0f}); }

Quaternion LimitRotation(const DelimitorValues& values, Quaternion rotation, Quaternion reference, float dt) {
    const Vector3 turn = rotation.EulerAngles();
    const Vector3 own = reference.EulerAngles();
    float a = 0.0f;
    float c = 0.0f;
    float pitch = 0.0f;
    float yaw = 0.0f;
    // The free angles land in `a` and `c`, the held ones in `pitch` and `yaw`. Roll is not read,
    // so the result has none.
    HoldAround(ClampAngle(turn.x), ClampAngle(own.x), values.down, values.up, a, pitch);
    HoldAround(ClampAngle(turn.y), ClampAngle(own.y), values.left, values.right, c, yaw);
    // Freeing an axis makes its held angle equal to its free one, so the elastic blend below
    // leaves it unchanged.
    if (values.circular) {
        pitch = a;
        yaw = c;
    } else if (values.around) {
        yaw = c;
    }
    // A free pitch of 100 held at 75, with elasticity 0.2 and dt 0.5, gives k = 0.1 and a pitch of
    // 97.5. The plain subtraction works because HoldAround writes both angles on the same stretch
    // of the circle.
    if (values.useElasticity) {
        const float k = StepFraction(values.elasticity, dt);
        pitch = a + (pitch - a) * k;
        yaw = c + (yaw - c) * k;
    }
    return RotationOf(pitch, yaw);
}

Vector2 LimitPan(const DelimitorValues& values, Vector2 position, float dt) {
    const platform::Rect& box = values.bounds;
    const Vector2 held{Clamp(position.x, box.x, box.x + box.width),
                       Clamp(position.y, box.y, box.y + box.height)};
    if (!values.useElasticity) return held;
    // The outer clamp comes before the pull-back, so the margins hold even when k is 0. With an
    // edge at 10, a margin of 2 and k = 0.1, a position of 15 is first cut to 12, then drawn to
    // 11.8.
    const Vector2 p{Clamp(position.x, box.x - values.limits.x, box.x + box.width + values.limits.z),
                    Clamp(position.y, box.y - values.limits.y, box.y + box.height + values.limits.w)};
    const float k = StepFraction(values.elasticity, dt);
    return {p.x + (held.x - p.x) * k, p.y + (held.y - p.y) * k};
}

Quaternion Slerp(Quaternion from, Quaternion to, float t) {
    const Quaternion a = from.Normalized();
    Quaternion b = to.Normalized();
    float cosine = Quaternion::Dot(a, b);
    // A quaternion and its negation are the same rotation. A negative dot product means the two
    // lie more than a quarter turn apart as 4-vectors, so flipping one gives the shorter path.
    if (cosine < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        cosine = -cosine;
    }
    float wa = 1.0f - t;
    float wb = t;
    // Nearly the same rotation: the straight line is as good and keeps clear of sin(0).
    if (cosine < 0.9995f) {
        const float angle = std::acos(cosine);
        const float sine = std::sin(angle);
        wa = std::sin((1.0f - t) * angle) / sine;
        wb = std::sin(t * angle) / sine;
    }
    // The straight-line weights give a result slightly shorter than unit length, so it is
    // normalized again.
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
}

bool InRange(float value, float low, float high) { return value >= low && value <= high; }

// A negative width or height would put the far edge below the near one, and Clamp would then pin
// every pan to the far edge.
bool BoundsInRange(const DelimitorValues& values) {
    const platform::Rect& box = values.bounds;
    return InRange(box.x, -1e6f, 1e6f) && InRange(box.y, -1e6f, 1e6f) && InRange(box.width, 0.0f, 1e6f) &&
           InRange(box.height, 0.0f, 1e6f);
}

bool MarginsInRange(const DelimitorValues& values) {
    const Vector4& m = values.limits;
    return InRange(m.x, 0.0f, 1e6f) && InRange(m.y, 0.0f, 1e6f) && InRange(m.z, 0.0f, 1e6f) &&
           InRange(m.w, 0.0f, 1e6f);
}

bool IsFinite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool IsFinite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool IsFinite(Quaternion q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

}  // namespace Orvelle::Tools::rig

GW_REFLECT(Orvelle::Tools::Vector4, "Orvelle.Tools.Vector4")
    .Field("x", &Orvelle::Tools::Vector4::x)
    .Field("y", &Orvelle::Tools::Vector4::y)
    .Field("z", &Orvelle::Tools::Vector4::z)
    .Field("w", &Orvelle::Tools::Vector4::w);
