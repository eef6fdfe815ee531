#pragma once
// `Text`: a text element, laid out and rasterised by a `TextBlock` (text/text_block.h) in the
// element's rectangle and tinted with the drawn colour (graphic.h).
//
// Sizes are in canvas units and scale with the canvas, so a text keeps its place in its box at
// any window size. The picture is made again only when the text, its style or its box in pixels
// change; a colour change costs nothing, and so does setting the same text again every frame.
// Its preferred size (layouts, content fitters) is the text's own size, unwrapped or wrapped at
// the width it is given.

#include <cstdint>
#include <string>

#include "platform/text/text_block.h"
#include "platform/ui/graphic.h"

namespace platform {

class Text : public Graphic {
  public:
    // Authored settings.
    std::string text;
    std::string font;   // a font family; empty: the default font
    int fontSize = 24;  // canvas units
    TextAnchor alignment = TextAnchor::UpperLeft;
    bool wrap = true;
    bool bestFit = false;  // the largest size in [minSize, maxSize] that fits the box
    int minSize = 10;
    int maxSize = 40;
    float lineSpacing = 1.0f;

    void SetText(const std::string& value) {
        if (value != text) text = value;
    }

    // The block drawn last (its revision, box and the size best fit chose).
    const TextBlock& Block() const { return block_; }
    // The style in pixels it was drawn with last.
    const TextStyle& DrawnStyle() const { return drawStyle_; }

    void Draw(RenderTarget& target, const PixelRect& screen, float scale) override;
    Vector2 PreferredSize(float scale, float wrapWidth) override;
    bool PreferredSizeChanged() const override;

  private:
    // The style in pixels for a canvas scale, kept in `style` without allocating when unchanged.
    void StyleInPixels(float scale, TextStyle& style) const;

    TextBlock block_;
    TextStyle drawStyle_;
    // What the last preferred size was worked out for.
    std::string measuredText_;
    TextStyle measuredStyle_;
    float measuredScale_ = 0.0f;  // 0: never measured
};

}  // namespace platform
