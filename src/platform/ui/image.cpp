/*
 * Draws a sprite, or a plain fill when there is none, and reports the sprite's size to layouts.
 * Draw settles the rectangle first, then asks the target for a texture of that rounded size, and
 * the tint goes on in the final draw call. PreferredSize also leaves behind the id that
 * PreferredSizeChanged compares with.
 */
#include "platform/ui/image.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"

namespace platform {

PixelRect FitInside(const PixelRect& box, float width, float height) {
    if (width <= 0.0f || height <= 0.0f || box.width <= 0.0f || box.height <= 0.0f) return box;
    // The smaller ratio keeps both sides inside: a 200 x 100 picture in a 100 x 100 box gets scale
    // 0.5, becomes 100 x 50 and starts 25 below the box's top.
    const float scale = std::min(box.width / width, box.height / height);
    const float w = width * scale;
    const float h = height * scale;
    return {box.x + (box.width - w) * 0.5f, box.y + (box.height - h) * 0.5f, w, h};
}

void Image::Draw(RenderTarget& target, const PixelRect& screen, float) {
    const Pixel tint = DrawnPixel();
    const Sprite* picture = sprite.Get();
    if (picture == nullptr) {
        if (tint.a > 0) target.FillRect(screen, tint);
        return;
    }
    const PixelRect place = preserveAspect ? FitInside(screen, static_cast<float>(picture->Width()),
                                                       static_cast<float>(picture->Height()))
                                           : screen;
    // Asked for at its size on screen: once steady, it is copied without scaling.
    const TextureHandle texture = target.TextureFor(*picture, static_cast<int>(std::lround(place.width)),
                                                    static_cast<int>(std::lround(place.height)));
    target.DrawImage(texture, place, false, false, tint);
}

Vector2 Image::PreferredSize(float, float) {
    // Noted before the null test, so that an element without a sprite counts as measured too.
    measured_ = sprite.Id();
    const Sprite* picture = sprite.Get();
    if (picture == nullptr) return {};
    return {static_cast<float>(picture->Width()), static_cast<float>(picture->Height())};
}

}  // namespace platform

GW_REFLECT(platform::Image, "Image", platform::Graphic)
    .Field("sprite", &platform::Image::sprite)
    .Field("preserveAspect", &platform::Image::preserveAspect);
