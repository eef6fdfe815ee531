#pragma once
// `AnimationEvent`, toolkit copy: what animation clips call at authored moments. `FireEvent(index)`
// fires one selector of `onAnimationEvent`, the index clamped into the list; nothing with an empty
// list. No code calls it.

#include <vector>

#include "platform/core/component.h"
#include "play/selector.h"

namespace Orvelle::Tools {

class AnimationEvent : public platform::Component {
  public:
    std::vector<Selector> onAnimationEvent;  // authored

    void FireEvent(int index);
};

}  // namespace Orvelle::Tools
