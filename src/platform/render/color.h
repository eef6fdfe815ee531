#pragma once
// Small value types of drawing: a colour, a rectangle in fractions of the screen (authored), and
// one in screen pixels.

#include <cstdint>

namespace platform {

// Linear 0..1 channels; `a` is opacity.
struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    constexpr bool operator==(const Color&) const = default;
    // A channel as a byte, clamped.
    static constexpr uint8_t Byte(float channel) {
        const float c = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
        return static_cast<uint8_t>(c * 255.0f + 0.5f);
    }
};

// Fractions of the screen, measured from its bottom-left corner.
struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 1.0f;
    float height = 1.0f;
};

// Screen pixels, measured from the top-left corner.
struct PixelRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

}  // namespace platform
