#pragma once
// `AnchoredRect`: the rectangle of a UI element, placed relative to its parent's rectangle (the
// nearest ancestor with one; the canvas's is the whole screen), so that it keeps its place at any
// window size and aspect.
//
// Everything is measured with y downwards, like screen pixels: (0, 0) is a rectangle's top-left
// corner and (1, 1) its bottom-right one. Offsets and sizes are in canvas units, which the canvas
// scales to screen pixels (canvas.h).
//   anchorMin, anchorMax  fractions of the parent's rectangle; each anchor edge follows the parent.
//                         Equal anchors pin a point, different ones stretch between two.
//   sizeDelta             the size added to the span between the anchors (with equal anchors, the
//                         size itself).
//   pivot                 the point of this rectangle, in fractions of it, that anchoredPosition
//                         places, and around which its size grows.
//   anchoredPosition      where the pivot sits, from the point between the anchors that the pivot
//                         names.
//
// The rectangles are worked out by the canvas from the top down when something they depend on
// changed (a field here or above, the window's size, the hierarchy, a layout's input), at the UI
// events step and before drawing; not in frames where nothing did. Layouts and content fitters
// write these fields for the elements they drive.

#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace platform {

// The five fields that place a rectangle; equal inputs give the same rectangle.
struct RectPlacement {
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    Vector2 anchoredPosition;
    Vector2 sizeDelta;
    bool operator==(const RectPlacement&) const = default;
};

// The rectangle `placement` gives inside `parent` (both in the same units, y down).
PixelRect PlaceRect(const PixelRect& parent, const RectPlacement& placement);
// Left and top edges inside, right and bottom ones outside, so that two rectangles side by side
// never both hold a point.
constexpr bool RectContains(const PixelRect& r, Vector2 point) {
    return point.x >= r.x && point.x < r.x + r.width && point.y >= r.y && point.y < r.y + r.height;
}

class AnchoredRect : public Component {
  public:
    // Authored settings (the defaults pin a 100 x 100 rectangle at the parent's centre).
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition;
    Vector2 sizeDelta{100.0f, 100.0f};

    RectPlacement Placement() const { return {anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta}; }

    // As of the canvas's last layout (see above); zero until the element was first laid out.
    // On screen, in pixels (origin top left, y down).
    const PixelRect& ScreenRect() const { return screenRect_; }
    // The size in canvas units.
    Vector2 Size() const { return size_; }
    bool Contains(Vector2 screenPoint) const { return RectContains(screenRect_, screenPoint); }

  private:
    friend class CanvasTree;
    PixelRect screenRect_;
    Vector2 size_;
};

}  // namespace platform
