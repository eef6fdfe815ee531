#pragma once
// What the UI event dispatcher (ui_event_dispatcher.h) tells the elements under a pointer, and the
// interfaces through which components hear it. A component receives an event by implementing the
// receiver interface beside `Component`; it hears it while it is enabled on an active object.
//
// Who receives what. The element hit is the topmost raycast target under the pointer. An event
// goes to the nearest object, from the element hit up to its canvas's object, that has a component
// implementing the event's receiver, and to every such component on that object, in component
// order:
//   enter, exit   each object on the path from the element hit up to the canvas, as the pointer
//                 comes onto it or leaves it (a finger comes on when it goes down and leaves when
//                 it lifts; the mouse hovers);
//   down          when the pointer goes down; that object is the pointer's press target (an object
//                 with a click receiver and no down receiver is one too);
//   up            the press target, when the pointer lifts, wherever it is then;
//   click         after up, when the pointer lifts over the same click receiver it went down on;
//   drag begin    the nearest object with any drag receiver, once the pointer has moved the drag
//                 threshold from where it went down (at once for a receiver that asks so); when
//                 that object is not the press target, the press target gets up then and no click;
//   drag          each time a dragged pointer moves;
//   drag end      when a dragged pointer lifts, after up and click.
//
// Every call is game code: what it throws is logged with the class and object path, and the
// dispatch goes on. A receiver may destroy or deactivate anything, itself and its canvas included.

#include <cstdint>

#include "platform/core/vector.h"

namespace platform {

struct PointerEvent {
    int32_t pointerId = 0;  // a finger id (0 and up), or -1 for the mouse's left button
    Vector2 position;       // screen pixels, origin top left, y down
    Vector2 pressPosition;  // where the pointer went down
    Vector2 delta;          // movement since the pointer's last event
};

class IPointerEnterReceiver {
  public:
    virtual ~IPointerEnterReceiver() = default;
    virtual void OnPointerEnter(const PointerEvent& event) = 0;
};

class IPointerExitReceiver {
  public:
    virtual ~IPointerExitReceiver() = default;
    virtual void OnPointerExit(const PointerEvent& event) = 0;
};

class IPointerDownReceiver {
  public:
    virtual ~IPointerDownReceiver() = default;
    virtual void OnPointerDown(const PointerEvent& event) = 0;
};

class IPointerUpReceiver {
  public:
    virtual ~IPointerUpReceiver() = default;
    virtual void OnPointerUp(const PointerEvent& event) = 0;
};

class IPointerClickReceiver {
  public:
    virtual ~IPointerClickReceiver() = default;
    virtual void OnPointerClick(const PointerEvent& event) = 0;
};

class IDragBeginReceiver {
  public:
    virtual ~IDragBeginReceiver() = default;
    virtual void OnDragBegin(const PointerEvent& event) = 0;
};

class IDragReceiver {
  public:
    virtual ~IDragReceiver() = default;
    virtual void OnDrag(const PointerEvent& event) = 0;
    // False: the drag begins with the first movement, without waiting for the threshold (a
    // slider follows the finger at once).
    virtual bool UsesDragThreshold() const { return true; }
};

class IDragEndReceiver {
  public:
    virtual ~IDragEndReceiver() = default;
    virtual void OnDragEnd(const PointerEvent& event) = 0;
};

}  // namespace platform
