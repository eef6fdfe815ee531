#pragma once
// `DelimitorBase`: what both copies of the camera rig's limiter `Delimitor` share (the game's,
// Orvelle::Gloamward, and the toolkit's, Orvelle::Tarnstep; they differ in nothing but their
// names). A limiter sits on its own scene object, whose world rotation is the reference of the
// angular limits, and keeps a framing's turn within angular limits and its pan within a
// rectangle, hard or elastic (rig_maths.h). Its limits read the frame time of the game clock.

#include "game/rig_maths.h"
#include "platform/core/component.h"
#include "platform/core/quaternion.h"
#include "platform/core/vector.h"

namespace Orvelle::Tools::rig {

class DelimitorBase : public platform::Component, public DelimitorValues {
  public:
    bool Spherical() const { return circular; }
    bool Circular() const { return around; }

    // The turn held within the angular limits around this object's world rotation.
    platform::Quaternion Limit(platform::Quaternion rotation) const;
    // The pan offset held within `bounds`.
    platform::Vector2 Limit(platform::Vector2 position) const;
    static float ClampAngle(float value) { return rig::ClampAngle(value); }
};

}  // namespace Orvelle::Tools::rig

// The authored fields of a limiter copy `T`, in declaration order, for its registration's chain
// (`GW_REFLECT(...).GW_DELIMITOR_FIELDS(T);`), with the checks that keep the limits in the ranges
// the maths needs. One list, so that the copies cannot drift apart.
#define GW_DELIMITOR_FIELDS(T)                                                                   \
    Field("circular", &T::circular)                                                              \
        .Field("around", &T::around)                                                             \
        .Field("center", &T::center)                                                             \
        .Field("up", &T::up)                                                                     \
        .Check("up", "an angle of 0 to 360 degrees",                                             \
               [](const T& d) { return ::Orvelle::Tools::rig::InRange(d.up, 0.0f, 360.0f); })    \
        .Field("right", &T::right)                                                               \
        .Check("right", "an angle of 0 to 360 degrees",                                          \
               [](const T& d) { return ::Orvelle::Tools::rig::InRange(d.right, 0.0f, 360.0f); }) \
        .Field("left", &T::left)                                                                 \
        .Check("left", "an angle of 0 to 360 degrees",                                           \
               [](const T& d) { return ::Orvelle::Tools::rig::InRange(d.left, 0.0f, 360.0f); })  \
        .Field("down", &T::down)                                                                 \
        .Check("down", "an angle of 0 to 360 degrees",                                           \
               [](const T& d) { return ::Orvelle::Tools::rig::InRange(d.down, 0.0f, 360.0f); })  \
        .Field("bounds", &T::bounds)                                                             \
        .Check("bounds", "a width and height of 0 to 1e6, placed within 1e6 of the origin",      \
               [](const T& d) { return ::Orvelle::Tools::rig::BoundsInRange(d); })               \
        .Field("limits", &T::limits)                                                             \
        .Check("limits", "margins of 0 to 1e6",                                                  \
               [](const T& d) { return ::Orvelle::Tools::rig::MarginsInRange(d); })              \
        .Field("useElasticity", &T::useElasticity)                                               \
        .Field("elasticity", &T::elasticity)                                                     \
        .Check("elasticity", "a rate of 0 to 1e6 per second",                                    \
               [](const T& d) { return ::Orvelle::Tools::rig::InRange(d.elasticity, 0.0f, 1e6f); })
