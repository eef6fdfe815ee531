/*
 * Picks values from a range, at random or by interpolation, places a value on the authoring
 * slider, and registers the fields for authoring.
 */
#include "runtime/min_max_slider.h"

#include <algorithm>

#include "platform/authoring/reflect.h"
#include "platform/core/random.h"

namespace Orvelle::Tools {

float MinMaxSlider::Random() const { return platform::SharedRandom().Range(min, max); }

float MinMaxSlider::Evaluate(float t) const {
    const float clamped = std::clamp(t, 0.0f, 1.0f);
    return min + (max - min) * clamped;
}

float MinMaxSlider::NormalizedValue(float t) const {
    const float width = limitMax - limitMin;
    // Equal limits would divide by zero. With limits -3 and 3, t = 0 gives 3 / 6 = 0.5, or 0 / 6 =
    // 0 when reversed.
    if (width == 0.0f) return 0.0f;
    return reverseSlider ? t / width : (t - limitMin) / width;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::MinMaxSlider, "Orvelle.Tools.MinMaxSlider")
    .Field("limitMin", &Orvelle::Tools::MinMaxSlider::limitMin)
    .Field("limitMax", &Orvelle::Tools::MinMaxSlider::limitMax)
    .Field("min", &Orvelle::Tools::MinMaxSlider::min)
    .Field("max", &Orvelle::Tools::MinMaxSlider::max)
    .Field("reverseSlider", &Orvelle::Tools::MinMaxSlider::reverseSlider);
