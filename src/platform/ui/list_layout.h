#pragma once
// List layouts: `HorizontalLayout` puts its children in a row, left to right, `VerticalLayout`
// in a column, top to bottom, in sibling order. The children laid out are the active ones with an
// `AnchoredRect`; the layout drives their rectangles (it pins their anchors to its top-left
// corner and writes their position and size), so their own placement fields no longer count.
//
//   padding           room kept free inside the layout's rectangle, canvas units
//   spacing           between two children along the list
//   childAlignment    where the children sit when they take less room than there is
//   controlChildWidth / controlChildHeight
//                     the layout sets the children's size on that axis: along the list, their
//                     preferred size; across it, the preferred size, at most the room there is
//   forceExpandWidth / forceExpandHeight
//                     the children share out all the room on that axis: along the list the room
//                     left over is split evenly between them (grown children when the layout
//                     controls their size, evenly spaced ones otherwise); across it, a controlled
//                     child takes the whole room
//
// A child's preferred size is its content's (a text, a sprite, a picture, or a layout's own,
// below); a child without content prefers 0. A child with a content fitter counts with its
// fitted size on the axes the layout does not control. A layout prefers the room its children
// take, with the padding.

#include <span>

#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/text/text_block.h"

namespace platform {

struct LayoutPadding {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    bool operator==(const LayoutPadding&) const = default;
};

// One child as the layout sees it, in canvas units.
struct LayoutChild {
    Vector2 preferred;
    Vector2 current;   // its size as it stands
    PixelRect placed;  // out: where the layout puts it, relative to the layout's top-left corner
};

class ListLayout : public Component {
  public:
    // Authored settings.
    LayoutPadding padding;
    float spacing = 0.0f;
    TextAnchor childAlignment = TextAnchor::UpperLeft;
    bool controlChildWidth = false;
    bool controlChildHeight = false;
    bool forceExpandWidth = false;
    bool forceExpandHeight = false;

    virtual bool Vertical() const = 0;

    // The size the layout prefers for these children.
    Vector2 PreferredSize(std::span<const LayoutChild> children) const;
    // Places the children inside a rectangle of `size`.
    void Arrange(Vector2 size, std::span<LayoutChild> children) const;

    // Everything the arrangement depends on, to tell when it changed.
    struct Settings {
        LayoutPadding padding;
        float spacing = 0.0f;
        TextAnchor childAlignment = TextAnchor::UpperLeft;
        bool controlChildWidth = false;
        bool controlChildHeight = false;
        bool forceExpandWidth = false;
        bool forceExpandHeight = false;
        bool vertical = false;
        bool operator==(const Settings&) const = default;
    };
    Settings CurrentSettings() const {
        return {padding,          spacing,           childAlignment, controlChildWidth, controlChildHeight,
                forceExpandWidth, forceExpandHeight, Vertical()};
    }

  protected:
    ListLayout() = default;
};

class HorizontalLayout : public ListLayout {
  public:
    bool Vertical() const override { return false; }
};

class VerticalLayout : public ListLayout {
  public:
    bool Vertical() const override { return true; }
};

}  // namespace platform
