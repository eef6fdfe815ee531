#pragma once
// `AnimationEvent`, game copy: what animation clips call at authored moments. `FireEvent(index)`
// fires one trigger selection of `onAnimationEvent`, the index clamped into the list; nothing
// with an empty list. No code calls it.

#include <vector>

#include "game/trigger_selection.h"
#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class AnimationEvent : public platform::Component {
  public:
    std::vector<TriggerSelection> onAnimationEvent;  // authored

    void FireEvent(int index);
};

}  // namespace Orvelle::Gloamward
