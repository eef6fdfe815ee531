#pragma once
// The camera rig's maths, shared by both copies of the rig (`CameraManned`) and of its limiter
// (`Delimitor`): the limits of a turn and of a pan, hard or elastic, and the easing toward a goal.
// Angles are in degrees, times in seconds. Everything here is a pure function of its arguments.
//
// Elastic limits. With elasticity on, a value outside its range is only pulled part of the way
// back each frame, by the fraction k = elasticity x dt (at most 1): the player can drag past a
// limit and the value drifts back. A pan may still leave `bounds` by at most the `limits` margins.

#include "platform/core/quaternion.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace Orvelle::Tools {

// A 4-component float vector (authored as {"x", "y", "z", "w"}).
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;
};

// The authored settings of a limiter, in declaration order; both copies of `Delimitor` hold them.
struct DelimitorValues {
    bool circular = false;                        // no angular limits at all (read through Spherical)
    bool around = false;                          // yaw free all around, only pitch limited (Circular)
    platform::Vector3 center{0.0f, 0.0f, -5.0f};  // authored; nothing reads it
    float up = 75.0f;                             // pitch allowed above the reference pitch
    float right = 90.0f;                          // yaw allowed to the right of the reference yaw
    float left = 90.0f;                           // yaw allowed to the left
    float down = 40.0f;                           // pitch allowed below
    // Allowed pan offsets, scene units (x, y, width, height). `platform::Rect` is the engine's one
    // authored rectangle; here its units are the scene's, not fractions of the screen.
    platform::Rect bounds{0.0f, 0.0f, 0.0f, 0.0f};
    // Elastic margins beyond `bounds`: x on the low-x side, y on the low-y side, z on the high-x
    // side, w on the high-y side.
    Vector4 limits;
    bool useElasticity = true;
    float elasticity = 0.2f;  // pull-back rate, per second
};

namespace rig {

// Wraps an angle by its integer part (truncated toward zero): above 180 loses 360, then below
// -180 gains 360. So 181 is -179, 180.5 stays, -181 is 179.
float ClampAngle(float value);

// The share of the way a value moves toward its goal in one frame: `rate` x `dt`, within [0, 1].
float StepFraction(float rate, float dt);

// `value` within [low, high]; when high < low, `high` wins (no undefined order).
float Clamp(float value, float low, float high);

// The rotation with pitch `pitch` (about x) and yaw `yaw` (about y), nothing about z.
platform::Quaternion RotationOf(float pitch, float yaw);

// The turn `rotation` held within the limits of `values` around the `reference` rotation (the
// limiter's own): pitch within [reference - down, reference + up], yaw within [reference - left,
// reference + right], measured round the circle (a reference near +-180 holds as any other); an
// angle outside goes to the nearer limit. `circular` frees both, `around` the yaw. Elastic as
// described at the top.
platform::Quaternion LimitRotation(const DelimitorValues& values, platform::Quaternion rotation,
                                   platform::Quaternion reference, float dt);

// The pan offset `position` held within `bounds`; elastic (and never beyond the margins) as
// described at the top.
platform::Vector2 LimitPan(const DelimitorValues& values, platform::Vector2 position, float dt);

// The spherical interpolation from `from` toward `to` by `t` in [0, 1], the short way round.
platform::Quaternion Slerp(platform::Quaternion from, platform::Quaternion to, float t);

// Whether `value` lies within [low, high] (never a NaN).
bool InRange(float value, float low, float high);
// What the pan limits need of authored settings (the limiters' registrations check them): a
// rectangle of width and height 0 to 1e6 within 1e6 of the origin, margins of 0 to 1e6.
bool BoundsInRange(const DelimitorValues& values);
bool MarginsInRange(const DelimitorValues& values);

bool IsFinite(platform::Vector2 v);
bool IsFinite(platform::Vector3 v);
bool IsFinite(platform::Quaternion q);

}  // namespace rig
}  // namespace Orvelle::Tools
