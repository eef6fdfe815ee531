#pragma once
// `AnimationCurveV3`: three keyframed float curves read together as one curve of 3-component
// vectors (positions, scales, Euler angles of light-weight animation clips).

#include <array>

#include "platform/animation/animation_curve.h"
#include "platform/authoring/reflect.h"
#include "platform/core/vector.h"

namespace Orvelle::Tools::Property {

// Authored as the record "Orvelle.Tools.Property.AnimationCurveV3": {"_curves": [x, y, z]}, each an
// AnimationCurve record ({"keys": [...]}); exactly three.
class AnimationCurveV3 {
    GW_REFLECT_ACCESS;

  public:
    // Each curve gets the keys (0, 0) and (1, 1) with flat tangents: it eases from 0 to 1 over the
    // first second (3t^2 - 2t^3) and holds 0 before, 1 after.
    AnimationCurveV3();

    // The curves of the x, y and z components themselves; editing their keys edits this curve.
    platform::AnimationCurve& x() { return _curves[0]; }
    platform::AnimationCurve& y() { return _curves[1]; }
    platform::AnimationCurve& z() { return _curves[2]; }
    const platform::AnimationCurve& x() const { return _curves[0]; }
    const platform::AnimationCurve& y() const { return _curves[1]; }
    const platform::AnimationCurve& z() const { return _curves[2]; }

    // (x(time), y(time), z(time)). Allocates nothing.
    platform::Vector3 Evaluate(float time) const {
        return {_curves[0].Evaluate(time), _curves[1].Evaluate(time), _curves[2].Evaluate(time)};
    }

  private:
    std::array<platform::AnimationCurve, 3> _curves;
};

}  // namespace Orvelle::Tools::Property
