#pragma once
// The order in which a camera draws its sprites: by sorting layer, then order in layer (both
// lowest first), then by depth (farthest from the camera first, so nearer sprites cover farther
// ones), then in the order the renderers were enabled, so that equal keys never flicker.

#include <cstdint>

namespace platform {

struct DrawKey {
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0.0f;     // distance in front of the camera along its forward axis
    uint32_t sequence = 0;  // position in the list of enabled renderers
};

constexpr bool DrawsBefore(const DrawKey& a, const DrawKey& b) {
    if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
    if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
    if (a.depth != b.depth) return a.depth > b.depth;
    return a.sequence < b.sequence;
}

}  // namespace platform
