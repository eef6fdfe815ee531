#pragma once
// `ScrollingContainer`: a viewport (its own element's rectangle) over a larger `content` element
// that drags slide along the enabled axes, so a list longer than the screen can be scrolled by
// the finger. The content is kept covering the viewport: it stops at its first and last edge,
// and content smaller than the viewport stays at the viewport's top-left corner.
//
// It receives drags like any drag receiver (pointer_receivers.h), from the dispatcher or from a
// control inside it that hands its drags on. Drags are screen pixels; the content moves by them in
// its canvas's units. The edges are found from the rectangles as laid out, brought up to date
// first, so a drag never works from a stale layout; nothing else happens per frame.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/pointer_receivers.h"

namespace platform {

class Canvas;

class ScrollingContainer : public Component,
                           public IDragBeginReceiver,
                           public IDragReceiver,
                           public IDragEndReceiver {
  public:
    // Authored settings.
    Ref<AnchoredRect> content;
    bool horizontal = false;
    bool vertical = true;

    // Between a drag's begin and its end.
    bool IsDragging() const { return dragging_; }

    void OnDragBegin(const PointerEvent& event) override;
    void OnDrag(const PointerEvent& event) override;
    void OnDragEnd(const PointerEvent& event) override;

    // Slides the content by `pixels` on the enabled axes, as far as its edges allow; answers the
    // pixels it moved.
    Vector2 ScrollBy(Vector2 pixels);

  protected:
    void OnDisable() override;

  private:
    // The outermost canvas above this element, laid out; nullptr outside a canvas.
    Canvas* LaidOutCanvas() const;

    bool dragging_ = false;
};

}  // namespace platform
