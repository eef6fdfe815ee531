#pragma once
// `FocusTargetSource`: one kind of thing the keyboard's focus ring can stand on (buttons, places
// of the scene that a tap reaches). A source names its candidates when the ring looks around, and
// says for one of them, at any time, whether it can be tapped now and where it is on screen.
//
// Neither call may run game code, change anything, or keep what it is given: the ring calls them
// while it walks its own lists.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/color.h"

namespace platform {

class FocusTargetSource {
  public:
    virtual ~FocusTargetSource() = default;
    // Appends the components that stand for this source's candidates on the current screen.
    virtual void Collect(std::vector<Ref<Component>>& candidates) = 0;
    // Whether `candidate` can be tapped now (shown, enabled, not spent); if so its screen
    // rectangle in `where`. A tap at the rectangle's middle reaches it.
    virtual bool Locate(const Component& candidate, PixelRect& where) const = 0;
};

}  // namespace platform
