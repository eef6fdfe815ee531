/*
 * Draws a string as a texture and answers how much room it wants. Draw and PreferredSize both turn
 * the authored canvas units into pixel sizes through StyleInPixels and share one TextBlock, but
 * each keeps a style of its own, so measuring does not disturb the style of the last drawing.
 * PreferredSize also records what it measured, which PreferredSizeChanged later compares with the
 * current fields.
 */
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"

namespace platform {
namespace {

// Never below one pixel: size 10 at scale 0.04 gives 0.4, which rounds to 0 and becomes 1.
int Scaled(int size, float scale) {
    return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * scale)));
}

}  // namespace

void Text::StyleInPixels(float scale, TextStyle& style) const {
    if (style.font != font) style.font = font;
    style.fontSize = Scaled(fontSize, scale);
    style.alignment = alignment;
    style.wrap = wrap;
    style.bestFit = bestFit;
    style.minSize = Scaled(minSize, scale);
    style.maxSize = Scaled(maxSize, scale);
    style.lineSpacing = lineSpacing;
}

void Text::Draw(RenderTarget& target, const PixelRect& screen, float scale) {
    // Whole pixel positions keep the glyph picture's pixels lined up with the screen's, so the
    // text is not blurred.
    const float left = std::round(screen.x);
    const float top = std::round(screen.y);
    const int width = static_cast<int>(std::lround(screen.width));
    const int height = static_cast<int>(std::lround(screen.height));
    if (text.empty() || width <= 0 || height <= 0) return;
    StyleInPixels(scale, drawStyle_);
    block_.Update(text, drawStyle_, width, height);
    if (block_.Width() <= 0 || block_.Height() <= 0) return;
    const TextureHandle texture =
        target.DynamicTexture(static_cast<uint32_t>(GetInstanceID()), block_.Revision(), block_.Width(),
                              block_.Height(), block_.Pixels());
    // The rectangle takes the block's size and not the element's, so the picture is drawn
    // unstretched.
    const PixelRect place{left, top, static_cast<float>(block_.Width()), static_cast<float>(block_.Height())};
    target.DrawImage(texture, place, false, false, DrawnPixel());
}

Vector2 Text::PreferredSize(float scale, float wrapWidth) {
    StyleInPixels(scale, measuredStyle_);
    // Recorded for empty text and unusable scales as well, so the next comparison is against this
    // call.
    if (measuredText_ != text) measuredText_ = text;
    measuredScale_ = scale;
    int width = 0;
    int height = 0;
    if (!text.empty() && scale > 0.0f) {
        // 0 stands for no wrapping. The width is rounded down so that lines do not exceed the room
        // given: 100.5 units at scale 1.5 are 150.75 pixels, taken as 150.
        const int wrapPixels = wrap && wrapWidth > 0.0f ? static_cast<int>(std::floor(wrapWidth * scale)) : 0;
        block_.PreferredSize(text, measuredStyle_, wrapPixels, width, height);
    }
    if (scale <= 0.0f) return {};
    // Back to canvas units: 90 pixels at scale 1.5 are 60 units.
    return {static_cast<float>(width) / scale, static_cast<float>(height) / scale};
}

bool Text::PreferredSizeChanged() const {
    // Stays true until a measurement with a positive scale has been made.
    if (measuredScale_ <= 0.0f) return true;
    if (measuredText_ != text) return true;
    // Compared field by field so that no font name is copied.
    const TextStyle& was = measuredStyle_;
    // Sizes are scaled by the measured scale, so this tells of changes in text and style, not of a
    // new canvas scale or wrap width.
    return was.font != font || was.fontSize != Scaled(fontSize, measuredScale_) ||
           was.alignment != alignment || was.wrap != wrap || was.bestFit != bestFit ||
           was.minSize != Scaled(minSize, measuredScale_) || was.maxSize != Scaled(maxSize, measuredScale_) ||
           was.lineSpacing != lineSpacing;
}

}  // namespace platform

GW_REFLECT(platform::Text, "Text", platform::Graphic)
    .Field("text", &platform::Text::text)
    .Field("font", &platform::Text::font)
    .Field("fontSize", &platform::Text::fontSize)
    .Check("fontSize", "a size of at least 1", [](const platform::Text& t) { return t.fontSize >= 1; })
    .Field("alignment", &platform::Text::alignment)
    .Check("alignment", "an alignment from UpperLeft (0) to LowerRight (8)",
           [](const platform::Text& t) {
               return static_cast<int>(t.alignment) <= static_cast<int>(platform::TextAnchor::LowerRight);
           })
    .Field("wrap", &platform::Text::wrap)
    .Field("bestFit", &platform::Text::bestFit)
    .Field("minSize", &platform::Text::minSize)
    .Field("maxSize", &platform::Text::maxSize)
    .Check("minSize", "a size of at least 1, not above maxSize",
           [](const platform::Text& t) { return t.minSize >= 1 && t.minSize <= t.maxSize; })
    .Field("lineSpacing", &platform::Text::lineSpacing)
    .Check("lineSpacing", "a spacing above 0", [](const platform::Text& t) { return t.lineSpacing > 0.0f; })
    .Method("SetText", &platform::Text::SetText);
