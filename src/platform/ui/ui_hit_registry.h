#pragma once
// Answers "is this pointer over a user-interface element" from a registry of screen rectangles
// that the interface's elements keep up to date while they are shown (register when shown, update
// when moved, unregister when hidden). Rectangles are screen pixels, origin at the top left, y
// downwards (see camera.h).
//
// Pointer ids follow the touch input's: 0 and up are finger ids, negative ids are the mouse.

#include <cstdint>
#include <vector>

#include "platform/core/vector.h"

namespace platform {

struct ScreenRect {
    float x = 0.0f;  // left edge
    float y = 0.0f;  // top edge
    float width = 0.0f;
    float height = 0.0f;

    // Edges included.
    bool Contains(Vector2 point) const {
        return point.x >= x && point.x <= x + width && point.y >= y && point.y <= y + height;
    }
};

class UiHitRegistry {
  public:
    // Names one registered rectangle; 0 names none.
    using ElementId = uint32_t;

    // The registry the interface and the touch input share. A world reset empties it.
    static UiHitRegistry& Current();

    UiHitRegistry();

    // A new element; 0 (and an error in the log) when the rectangle has a negative or non-finite size.
    ElementId Register(ScreenRect rect);
    // False when `id` names no element or the rectangle is refused.
    bool Update(ElementId id, ScreenRect rect);
    // False when `id` names no element.
    bool Unregister(ElementId id);
    void Clear();
    size_t Count() const { return elements_.size(); }

    bool IsPointOverElement(Vector2 screenPoint) const;
    // The pointer's position this frame: the touch of that finger id (no touch: not over), or for
    // a negative id the mouse position.
    bool IsPointerOverElement(int32_t pointerId) const;

  private:
    struct Element {
        ElementId id;
        ScreenRect rect;
    };
    std::vector<Element> elements_;
    ElementId nextId_ = 1;
};

}  // namespace platform
