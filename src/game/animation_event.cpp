/*
 * Lets an authored call pick by number which trigger selection to fire.
 */
#include "game/animation_event.h"

#include <algorithm>

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void AnimationEvent::FireEvent(int index) {
    // Must come before the clamp: an empty list would make last -1, below the lower bound 0, which
    // std::clamp does not allow.
    if (onAnimationEvent.empty()) return;
    const int last = static_cast<int>(onAnimationEvent.size()) - 1;
    onAnimationEvent[static_cast<size_t>(std::clamp(index, 0, last))].FireEvents();
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::AnimationEvent, "Orvelle.Gloamward.AnimationEvent", platform::Component)
    .Field("onAnimationEvent", &Orvelle::Gloamward::AnimationEvent::onAnimationEvent)
    .Method("FireEvent", &Orvelle::Gloamward::AnimationEvent::FireEvent);
