#pragma once
// `ButtonRepeatable`: a button with press, release and leave event lists of its own, an optional
// hover behaviour (a pointer coming onto it presses it, one leaving it releases it), a long press
// and drags shared with a scrolling container above it.
//
//   long press  a press held for `delay` seconds of game time without a drag fires `onBeginDrag`;
//               drags that begin after it, until the next press, are ignored. Only inside a
//               container (a drag receiver on an ancestor, found at the first frame); a negative
//               delay switches it off.
//   drags       a drag that starts on the button moves the button itself when `isMoveDrag`
//               answers true for it (it fires `onBeginDrag`); otherwise it is handed to the
//               container, and until it ends the button hears no click, enter or leave, so a
//               list of buttons still scrolls under the finger and a scroll never clicks.
//
// A button that is not interactable fires none of its lists. Every list and every call into the
// container is game code: it may destroy anything, the button included; the button checks itself
// after each, and what a call throws is logged with the class and object path of whoever threw.

#include <cstdint>
#include <functional>

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/button.h"
#include "platform/ui/pointer_receivers.h"

namespace Orvelle::Tools {

class ButtonRepeatable : public platform::Button,
                         public platform::IDragBeginReceiver,
                         public platform::IDragReceiver,
                         public platform::IDragEndReceiver {
  public:
    // Authored settings.
    platform::EventList onPointerDown;  // every accepted press
    platform::EventList onPointerUp;    // every accepted release
    platform::EventList onPointerExit;  // the pointer leaves the button
    bool hoverIsPress = false;
    bool unhoverIsRelease = false;
    platform::EventList onBeginDrag;  // the button's own drag starts, and after a long press
    float delay = 0.1f;               // long-press time, seconds; negative: no long press

    // The pointer id of the last press.
    int32_t PointerID() const { return pointerID_; }
    void SetPointerID(int32_t id) { pointerID_ = id; }

    // The drag receiver of the nearest ancestor that has one (found at the first frame).
    platform::Ref<platform::Component> container;
    // Set by code: whether a drag moves the button itself.
    std::function<bool(const platform::PointerEvent&)> isMoveDrag;

    bool pressed = false;               // between an accepted press and the next release
    bool timerDone = false;             // the long press has fired since the last press
    platform::RoutineHandle lastTimer;  // the running long-press timer
    bool dragContainer = false;         // the current drag belongs to the container
    bool buttonDrag = false;            // the current drag belongs to the button

    void OnPointerClick(const platform::PointerEvent& event) override;
    void OnPointerEnter(const platform::PointerEvent& event) override;
    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnPointerExit(const platform::PointerEvent& event) override;
    void OnPointerUp(const platform::PointerEvent& event) override;
    void OnDragBegin(const platform::PointerEvent& event) override;
    void OnDrag(const platform::PointerEvent& event) override;
    void OnDragEnd(const platform::PointerEvent& event) override;

  protected:
    void OnFirstFrame() override;
    // A button switched off mid-press or mid-drag hears no more of it: it starts its next press
    // from nothing (no muted clicks, no stale long press), and a container it was handing a drag
    // to is told the drag ended.
    void OnDisable() override;

  private:
    void Press(const platform::PointerEvent& event);
    void Release(const platform::PointerEvent& event);
    void EndDrag(const platform::PointerEvent& event);
    void LongPressEnded();
    // Fires one of the lists; false once the button is gone.
    bool Fire(const platform::EventList& list, const char* name);
    // Hands the event to the container when it takes that kind; false once the button is gone.
    template <class Receiver, class Call>
    bool Hand(const char* hook, Call call);

    int32_t pointerID_ = 0;
    platform::PointerEvent pressEvent_;  // the last accepted press, for the long press
};

}  // namespace Orvelle::Tools
