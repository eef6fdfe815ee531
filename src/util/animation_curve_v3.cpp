/*
 * Fills the three component curves with default keys and registers their array for authoring.
 */
#include "util/animation_curve_v3.h"

namespace Orvelle::Tools::Property {

AnimationCurveV3::AnimationCurveV3() {
    // Iterates by reference; a copy would take the keys and leave _curves without them.
    for (platform::AnimationCurve& curve : _curves) {
        curve.AddKey(platform::Keyframe(0.0f, 0.0f));
        curve.AddKey(platform::Keyframe(1.0f, 1.0f));
    }
}

}  // namespace Orvelle::Tools::Property

GW_REFLECT(Orvelle::Tools::Property::AnimationCurveV3, "Orvelle.Tools.Property.AnimationCurveV3")
    .Field("_curves", &Orvelle::Tools::Property::AnimationCurveV3::_curves);
