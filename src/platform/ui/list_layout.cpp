/*
 * Computes the size a list of children needs and places them inside a given size. Both methods
 * first turn the authored settings into one Axis for x and one for y, so the same arithmetic
 * serves rows and columns, with Vertical() choosing which axis runs along the list. Nothing is
 * kept between calls: the children come in as a span, and Arrange writes its results into their
 * `placed` rectangles.
 */
#include "platform/ui/list_layout.h"

#include <algorithm>

#include "platform/authoring/reflect.h"

namespace platform {
namespace {

// One axis of a list: along it (the list's direction) or across it.
struct Axis {
    bool control = false;
    bool expand = false;
    float paddingBefore = 0.0f;  // left or top
    float paddingAfter = 0.0f;   // right or bottom
    float alignment = 0.0f;      // 0 start, 0.5 centre, 1 end
};

// Returns a reference so that PreferredSize can write its result through it; the const overload
// below only reads.
float& Along(Vector2& v, bool y) { return y ? v.y : v.x; }
float Along(const Vector2& v, bool y) { return y ? v.y : v.x; }

// The size a child takes on one axis before any expansion.
float Wanted(const LayoutChild& child, bool y, bool control) {
    return control ? Along(child.preferred, y) : Along(child.current, y);
}

struct Axes {
    Axis x;
    Axis y;
};

// Splits the alignment, numbered row by row in threes, into one fraction per axis: 5 gives 5 % 3 =
// 2, so 1.0 across x, and 5 / 3 = 1, so 0.5 down y.
Axes AxesOf(const ListLayout& layout) {
    const int anchor = static_cast<int>(layout.childAlignment);
    Axes axes;
    axes.x = {layout.controlChildWidth, layout.forceExpandWidth, static_cast<float>(layout.padding.left),
              static_cast<float>(layout.padding.right), static_cast<float>(anchor % 3) * 0.5f};
    axes.y = {layout.controlChildHeight, layout.forceExpandHeight, static_cast<float>(layout.padding.top),
              static_cast<float>(layout.padding.bottom), static_cast<float>(anchor / 3) * 0.5f};
    return axes;
}

}  // namespace

Vector2 ListLayout::PreferredSize(std::span<const LayoutChild> children) const {
    const Axes axes = AxesOf(*this);
    const bool vertical = Vertical();
    Vector2 size;
    for (const bool y : {false, true}) {
        const Axis& axis = y ? axes.y : axes.x;
        float total = 0.0f;
        for (const LayoutChild& child : children) {
            const float wanted = Wanted(child, y, axis.control);
            // Along the list the sizes add up; across it the largest child decides.
            total = y == vertical ? total + wanted : std::max(total, wanted);
        }
        // The empty test matters: size() is unsigned, and 0 - 1 would wrap to a huge count of
        // gaps.
        if (y == vertical && !children.empty()) total += spacing * static_cast<float>(children.size() - 1);
        Along(size, y) = total + axis.paddingBefore + axis.paddingAfter;
    }
    return size;
}

void ListLayout::Arrange(Vector2 size, std::span<LayoutChild> children) const {
    if (children.empty()) return;
    const Axes axes = AxesOf(*this);
    const bool vertical = Vertical();
    const auto count = static_cast<float>(children.size());

    // Along the list.
    {
        const bool y = vertical;
        const Axis& axis = y ? axes.y : axes.x;
        const float room = Along(size, y) - axis.paddingBefore - axis.paddingAfter;
        float total = spacing * (count - 1.0f);
        for (const LayoutChild& child : children)
            total += Wanted(child, y, axis.control);
        // Negative when the children do not fit. Then nothing is shared out, and the alignment
        // spreads the overflow: with -40 left over and centre alignment the list starts 20 before
        // the padding's edge.
        const float leftOver = room - total;
        const bool spread = axis.expand && leftOver > 0.0f;
        // With room 300, spacing 10 and children wanting 50 and 100, the total is 160, 140 is left
        // over and each share is 70. Controlled children become 120 and 170 long and start at 0
        // and 130, without padding.
        const float share = spread ? leftOver / count : 0.0f;
        float at = axis.paddingBefore + (spread ? 0.0f : leftOver * axis.alignment);
        for (LayoutChild& child : children) {
            const float wanted = Wanted(child, y, axis.control);
            const float length = axis.control ? wanted + share : wanted;
            const float slot = wanted + share;
            // Zero for a controlled child, which fills its slot. An uncontrolled one keeps its
            // length and sits in the slot by the alignment: a share of 70 centred moves it by 35.
            const float offset = (slot - length) * axis.alignment;
            (y ? child.placed.y : child.placed.x) = at + offset;
            (y ? child.placed.height : child.placed.width) = length;
            at += slot + spacing;
        }
    }
    // Across it.
    {
        const bool y = !vertical;
        const Axis& axis = y ? axes.y : axes.x;
        const float room = Along(size, y) - axis.paddingBefore - axis.paddingAfter;
        for (LayoutChild& child : children) {
            // A child the layout does not control keeps its size here even when it exceeds the
            // room, and expansion has no effect on it; the alignment then decides on which side it
            // sticks out.
            float length = Along(child.current, y);
            if (axis.control) length = axis.expand ? room : std::min(Along(child.preferred, y), room);
            (y ? child.placed.y : child.placed.x) = axis.paddingBefore + (room - length) * axis.alignment;
            (y ? child.placed.height : child.placed.width) = length;
        }
    }
}

}  // namespace platform

GW_REFLECT(platform::LayoutPadding, "LayoutPadding")
    .Field("left", &platform::LayoutPadding::left)
    .Field("right", &platform::LayoutPadding::right)
    .Field("top", &platform::LayoutPadding::top)
    .Field("bottom", &platform::LayoutPadding::bottom);

GW_REFLECT(platform::ListLayout, "ListLayout", platform::Component)
    .Field("padding", &platform::ListLayout::padding)
    .Field("spacing", &platform::ListLayout::spacing)
    .Field("childAlignment", &platform::ListLayout::childAlignment)
    .Check("childAlignment", "an alignment from UpperLeft (0) to LowerRight (8)",
           [](const platform::ListLayout& l) {
               // AxesOf relies on this limit: a value of 9 would give a vertical alignment of 9 /
               // 3 * 0.5 = 1.5 and place children past the end of the room.
               return static_cast<int>(l.childAlignment) <=
                      static_cast<int>(platform::TextAnchor::LowerRight);
           })
    .Field("controlChildWidth", &platform::ListLayout::controlChildWidth)
    .Field("controlChildHeight", &platform::ListLayout::controlChildHeight)
    .Field("forceExpandWidth", &platform::ListLayout::forceExpandWidth)
    .Field("forceExpandHeight", &platform::ListLayout::forceExpandHeight);

GW_REFLECT(platform::HorizontalLayout, "HorizontalLayout", platform::ListLayout);
GW_REFLECT(platform::VerticalLayout, "VerticalLayout", platform::ListLayout);
