/*
 * Exposes an authored list of selectors to reflection and fires one of them by index.
 */
#include "game/toolkit_animation_event.h"

#include <algorithm>

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

void AnimationEvent::FireEvent(int index) {
    if (onAnimationEvent.empty()) return;
    // The return above keeps last at 0 or more, as std::clamp needs; with three entries, index 7
    // fires entry 2.
    const int last = static_cast<int>(onAnimationEvent.size()) - 1;
    onAnimationEvent[static_cast<size_t>(std::clamp(index, 0, last))].Fire();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::AnimationEvent, "Orvelle.Tools.AnimationEvent", platform::Component)
    .Field("onAnimationEvent", &Orvelle::Tools::AnimationEvent::onAnimationEvent)
    .Method("FireEvent", &Orvelle::Tools::AnimationEvent::FireEvent);
