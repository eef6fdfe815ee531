#pragma once
// Whether a tap on `object` can do nothing now because it belongs to a hiding place that is
// already won, or selected and showing its ghost. The keyboard's focus ring skips such places.

#include "platform/core/scene_object.h"

namespace Orvelle::Gloamward {

bool IsSpentHidingPlace(const platform::SceneObject& object);

}  // namespace Orvelle::Gloamward
