#pragma once
// `AnimationClipMinified`: a light-weight clip of up to three curves (position, rotation in Euler
// degrees, scale) over `duration` seconds, played on one target by an AnimationMinifiedPlayer.
//
// Space. In the `Relatif` modes a curve's value is added to the target's pose when play began; in
// the `Force` modes to zero, so the curve gives absolute values. The `World` modes work on the
// world pose, the `Local` modes on the pose relative to the parent.

#include "platform/authoring/data_asset.h"
#include "platform/authoring/reflect.h"
#include "util/animation_curve_v3.h"

namespace Orvelle::Tools {

class AnimationClipMinified : public platform::DataAsset {
  public:
    enum class ELoop { None = 0, PingPong = 1, Loop = 2 };
    enum class ESpace { Relatif_World = 0, Relatif_Local = 1, Force_World = 2, Force_Local = 3 };

    // One curve, applied only when `isUse`; read at times from 0 to 1.
    struct Vector3OverWrite {
        bool isUse = false;
        Property::AnimationCurveV3 curve;
    };

    Vector3OverWrite position;
    Vector3OverWrite rotation;
    Vector3OverWrite scale;
    float duration = 1.0f;  // seconds of one pass at time scale 1
    ELoop loop = ELoop::None;
    ESpace space = ESpace::Force_Local;

    bool isRelative() const { return space == ESpace::Relatif_World || space == ESpace::Relatif_Local; }
    bool isWorld() const { return space == ESpace::Relatif_World || space == ESpace::Force_World; }
    bool Loops() const { return loop == ELoop::PingPong || loop == ELoop::Loop; }
};

}  // namespace Orvelle::Tools
