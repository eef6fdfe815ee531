/*
 * Registers the clip asset and its nested curve record with the reflection system under fixed
 * string names, and attaches range checks to duration, loop and space. One record type serves
 * position, rotation and scale alike.
 */
#include "play/animation_clip_minified.h"

using Orvelle::Tools::AnimationClipMinified;

GW_REFLECT(AnimationClipMinified::Vector3OverWrite, "Orvelle.Tools.AnimationClipMinified.Vector3OverWrite")
    .Field("isUse", &AnimationClipMinified::Vector3OverWrite::isUse)
    .Field("curve", &AnimationClipMinified::Vector3OverWrite::curve);

GW_REFLECT(AnimationClipMinified, "Orvelle.Tools.AnimationClipMinified", platform::DataAsset)
    .Field("position", &AnimationClipMinified::position)
    .Field("rotation", &AnimationClipMinified::rotation)
    .Field("scale", &AnimationClipMinified::scale)
    .Field("duration", &AnimationClipMinified::duration)
    .Field("loop", &AnimationClipMinified::loop)
    .Field("space", &AnimationClipMinified::space)
    .Check("duration", "a duration of 0 seconds or more",
           [](const AnimationClipMinified& c) { return c.duration >= 0.0f; })
    .Check("loop", "a loop mode from 0 (None) to 2 (Loop)",
           [](const AnimationClipMinified& c) {
               // A scoped enum can hold any int, so the number itself is range-checked: 3 fails
               // here, though it passes the space check below.
               const int mode = static_cast<int>(c.loop);
               return mode >= 0 && mode <= 2;
           })
    .Check("space", "a space mode from 0 (Relatif_World) to 3 (Force_Local)",
           [](const AnimationClipMinified& c) {
               const int mode = static_cast<int>(c.space);
               return mode >= 0 && mode <= 3;
           });
