#pragma once
// `RawImage`: a picture handed over as RGBA pixels while the game runs (a video's frames), drawn
// over the element's rectangle and multiplied by the drawn colour (graphic.h). Without pixels it
// is a plain fill of the colour.
//
// `uvRect` is the part of the picture shown, in fractions of it measured from its top-left
// corner (x to the right, y downwards): the whole picture by default.
//
// The picture goes to the render target as a texture of its own, made again only when new pixels
// arrive; handing over a frame of the same size allocates nothing.

#include <cstdint>
#include <span>
#include <vector>

#include "platform/ui/graphic.h"

namespace platform {

class RawImage : public Graphic {
  public:
    // Authored settings.
    Rect uvRect{0.0f, 0.0f, 1.0f, 1.0f};

    // Copies the picture: `rgba` holds rows from the top, four bytes per pixel in R, G, B, A
    // order. A size that does not match (or is not positive) is refused: false, one line in the
    // log, and the picture shown so far stays.
    bool SetPixels(int width, int height, std::span<const uint8_t> rgba);
    void ClearPixels();
    int PictureWidth() const { return width_; }
    int PictureHeight() const { return height_; }
    // Grows with every picture handed over.
    uint32_t Revision() const { return revision_; }

    void Draw(RenderTarget& target, const PixelRect& screen, float scale) override;
    Vector2 PreferredSize(float scale, float wrapWidth) override;
    bool PreferredSizeChanged() const override {
        return measuredWidth_ != width_ || measuredHeight_ != height_;
    }

  private:
    std::vector<uint8_t> pixels_;
    int width_ = 0;
    int height_ = 0;
    uint32_t revision_ = 0;
    int measuredWidth_ = 0;
    int measuredHeight_ = 0;
};

}  // namespace platform
