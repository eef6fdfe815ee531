#pragma once
// Where the keyboard's focus goes among on-screen rectangles (screen pixels, y downwards).
//
// Reading order: rows from the top, each row from the left. A rectangle starts a new row when its
// centre lies below the bottom of the row's first (topmost) rectangle, so things of one row that
// stand a little higher or lower than each other still read as one row.
//
// Nearest in a direction: among the rectangles whose centres lie that way from the current one's
// centre, within 45 degrees of the direction (so a neighbour a few pixels higher is not "up"),
// the one closest along the direction, with sideways distance counting twice, so the focus keeps
// to the line it moves along.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/render/color.h"

namespace platform {

enum class FocusDirection { Left, Right, Up, Down };

inline constexpr size_t kNoFocus = static_cast<size_t>(-1);

// Fills `order` with the indices of `rects` in reading order.
void ReadingOrder(std::span<const PixelRect> rects, std::vector<size_t>& order);

// The index of the rectangle nearest to `rects[from]` in `direction`, or kNoFocus.
size_t NearestInDirection(std::span<const PixelRect> rects, size_t from, FocusDirection direction);

}  // namespace platform
