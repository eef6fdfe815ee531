#pragma once
// `MinMaxSlider`: a range `min`..`max` chosen within the limits of its authoring slider. Owners
// set their own defaults, e.g. `MinMaxSlider{.limitMin = -3, .limitMax = 3, .min = 1, .max = 1}`.

namespace Orvelle::Tools {

struct MinMaxSlider {
    float limitMin = 0.0f;  // lower limit of the authoring slider
    float limitMax = 1.0f;  // upper limit of the authoring slider
    float min = 0.0f;       // chosen lower end
    float max = 1.0f;       // chosen upper end
    bool reverseSlider = false;

    // Uniform in [min, max], both ends included, from platform::SharedRandom().
    float Random() const;
    // From `min` at t = 0 to `max` at t = 1, with `t` clamped to [0, 1] first.
    float Evaluate(float t) const;
    // Where `t` sits on the authoring slider: (t - limitMin) / (limitMax - limitMin), or
    // t / (limitMax - limitMin) with `reverseSlider`. Not clamped. A slider without width (equal
    // limits) places everything at 0.
    float NormalizedValue(float t) const;
};

}  // namespace Orvelle::Tools
