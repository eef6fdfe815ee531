/*
 * Shows a picture handed over as raw RGBA bytes, or a plain fill while there is none. SetPixels
 * and ClearPixels replace the stored copy and raise the revision; Draw passes that revision with
 * the instance id and the pixels when it asks for the texture, then draws a quad with the part of
 * the picture that `uvRect` selects.
 */
#include "platform/ui/raw_image.h"

#include <string>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"

namespace platform {

bool RawImage::SetPixels(int width, int height, std::span<const uint8_t> rgba) {
    // The sign tests come first because a negative size cast to size_t would turn huge. A 2 x 3
    // picture needs exactly 2 * 3 * 4 = 24 bytes; on a mismatch no field has been touched yet.
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log::Error("RawImage on " + log::Quoted(GetSceneObject().Path()) + ": a picture of " +
                   std::to_string(width) + " x " + std::to_string(height) + " pixels needs " +
                   std::to_string(static_cast<long long>(width) * height * 4) + " bytes, got " +
                   std::to_string(rgba.size()) + "; kept the last picture");
        return false;
    }
    pixels_.assign(rgba.begin(), rgba.end());
    width_ = width;
    height_ = height;
    // Must change with every new content, even at the same size, as it is what distinguishes one
    // picture from the next under the same instance id.
    ++revision_;
    return true;
}

void RawImage::ClearPixels() {
    pixels_.clear();
    width_ = 0;
    height_ = 0;
    ++revision_;
}

void RawImage::Draw(RenderTarget& target, const PixelRect& screen, float) {
    const Pixel tint = DrawnPixel();
    if (pixels_.empty()) {
        if (tint.a > 0) target.FillRect(screen, tint);
        return;
    }
    const TextureHandle texture =
        target.DynamicTexture(static_cast<uint32_t>(GetInstanceID()), revision_, width_, height_, pixels_);
    // The rectangle is used as it stands, without clamping: x = 1 with width = -1 gives u0 = 1 and
    // u1 = 0, which mirrors the picture.
    const float u0 = uvRect.x;
    const float u1 = uvRect.x + uvRect.width;
    const float v0 = uvRect.y;
    const float v1 = uvRect.y + uvRect.height;
    const float left = screen.x;
    const float right = screen.x + screen.width;
    const float top = screen.y;
    const float bottom = screen.y + screen.height;
    const Vertex2D corners[4] = {
        {left, top, tint.r, tint.g, tint.b, tint.a, u0, v0},
        {right, top, tint.r, tint.g, tint.b, tint.a, u1, v0},
        {right, bottom, tint.r, tint.g, tint.b, tint.a, u1, v1},
        {left, bottom, tint.r, tint.g, tint.b, tint.a, u0, v1},
    };
    // Two triangles that share the diagonal from top left to bottom right.
    static constexpr int kQuad[6] = {0, 1, 2, 0, 2, 3};
    target.DrawTriangles(texture, corners, kQuad);
}

Vector2 RawImage::PreferredSize(float, float) {
    measuredWidth_ = width_;
    measuredHeight_ = height_;
    return {static_cast<float>(width_), static_cast<float>(height_)};
}

}  // namespace platform

GW_REFLECT(platform::RawImage, "RawImage", platform::Graphic).Field("uvRect", &platform::RawImage::uvRect);
