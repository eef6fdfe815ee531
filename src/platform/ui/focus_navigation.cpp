/*
 * Orders rectangles for a focus that moves through them, and finds the neighbour on a given side.
 * Both functions compare rectangles by their centres, keep no state and answer with indices into
 * the caller's span, so a result is good as long as that span is unchanged.
 */
#include "platform/ui/focus_navigation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace platform {
namespace {

float CentreX(const PixelRect& r) { return r.x + r.width / 2; }
float CentreY(const PixelRect& r) { return r.y + r.height / 2; }

}  // namespace

void ReadingOrder(std::span<const PixelRect> rects, std::vector<size_t>& order) {
    order.clear();
    for (size_t i = 0; i < rects.size(); ++i)
        order.push_back(i);
    // Index as the last key keeps equal places in a fixed order.
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        const float ya = CentreY(rects[a]), yb = CentreY(rects[b]);
        return ya != yb ? ya < yb : a < b;
    });
    // A row is bounded by its first rectangle and does not grow as others join. With equal widths,
    // tops 0, 10 and 60, heights 40 and lefts 200, 0 and 0, the bottom is 40 and the centres are
    // 20, 30 and 80, so the first two share a row and the order is 1, 0, 2.
    size_t rowStart = 0;
    while (rowStart < order.size()) {
        const PixelRect& first = rects[order[rowStart]];
        const float rowBottom = first.y + first.height;
        size_t rowEnd = rowStart + 1;
        while (rowEnd < order.size() && CentreY(rects[order[rowEnd]]) <= rowBottom)
            ++rowEnd;
        std::stable_sort(order.begin() + static_cast<std::ptrdiff_t>(rowStart),
                         order.begin() + static_cast<std::ptrdiff_t>(rowEnd),
                         [&](size_t a, size_t b) { return CentreX(rects[a]) < CentreX(rects[b]); });
        rowStart = rowEnd;
    }
}

size_t NearestInDirection(std::span<const PixelRect> rects, size_t from, FocusDirection direction) {
    if (from >= rects.size()) return kNoFocus;
    const float fx = CentreX(rects[from]), fy = CentreY(rects[from]);
    size_t best = kNoFocus;
    float bestScore = std::numeric_limits<float>::infinity();
    for (size_t i = 0; i < rects.size(); ++i) {
        if (i == from) continue;
        const float dx = CentreX(rects[i]) - fx, dy = CentreY(rects[i]) - fy;
        float along = 0.0f, across = 0.0f;
        switch (direction) {
            case FocusDirection::Left:
                along = -dx, across = dy;
                break;
            case FocusDirection::Right:
                along = dx, across = dy;
                break;
            case FocusDirection::Up:
                along = -dy, across = dx;
                break;
            case FocusDirection::Down:
                along = dy, across = dx;
                break;
        }
        if (!(along > 0.0f) || std::fabs(across) > along) continue;  // not within 45 degrees
        // A rectangle 100 straight ahead scores 100 and beats one 60 ahead and 30 aside, which
        // scores 120. The strict comparison below keeps the lower index on a tie.
        const float score = along + 2.0f * std::fabs(across);
        if (score < bestScore) {
            bestScore = score;
            best = i;
        }
    }
    return best;
}

}  // namespace platform
