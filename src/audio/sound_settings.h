#pragma once
// What PlayAudio and AudioContainer share when they play: the pitch and the parent.

#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "runtime/min_max_slider.h"

namespace Orvelle::Tools::sound_settings {

// Drawn uniformly from the slider's range when `useRandomPitch`, else `pitch`.
inline float Pitch(bool useRandomPitch, const MinMaxSlider& slider, float pitch) {
    return useRandomPitch ? slider.Random() : pitch;
}

// The object's transform when attaching to a given object, else none.
inline platform::Transform* Parent(bool attachToObject, platform::SceneObject* obj) {
    return attachToObject && obj != nullptr ? &obj->GetTransform() : nullptr;
}

// The authored default pitch range: limits -3 to 3, range 1 to 1.
inline MinMaxSlider DefaultPitchRange() {
    return MinMaxSlider{.limitMin = -3, .limitMax = 3, .min = 1, .max = 1};
}

}  // namespace Orvelle::Tools::sound_settings
