#pragma once
// `Button`: a control that is clicked by a tap (a pointer going down and up on it, ui_event_
// dispatcher.h) while it is interactable. A click runs the authored `onClick` list, then the
// `clickListeners` that code added, in order. Each listener is game code on its own: one that
// throws is logged with the button's class and path, and the others still run. A listener may
// destroy or hide anything, the button included; the rest are not called once the button is gone.

#include "platform/authoring/event_list.h"
#include "platform/core/delegate.h"
#include "platform/ui/pressable.h"

namespace platform {

class Button : public Pressable, public IPointerClickReceiver {
  public:
    // Authored settings.
    EventList onClick;
    // Added by code.
    MulticastDelegate<void()> clickListeners;

    void OnPointerClick(const PointerEvent& event) override;
    // A click as a tap gives one; nothing when the button is not interactable or not enabled on an
    // active object.
    void Click();
};

}  // namespace platform
