#pragma once
// `Image`: a sprite stretched over the element's rectangle, or without a sprite a plain fill of
// `color`. The sprite is multiplied by the drawn colour (graphic.h). With `preserveAspect` the
// sprite keeps its proportions, as large as fits, centred in the rectangle.
//
// A sprite whose file is missing or broken is drawn as the render target's placeholder checker,
// so the fault shows on screen. Its preferred size (layouts, content fitters) is the sprite's
// size in pixels, taken as canvas units.

#include "platform/core/ref.h"
#include "platform/render/sprite.h"
#include "platform/ui/graphic.h"

namespace platform {

class Image : public Graphic {
  public:
    // Authored settings.
    Ref<Sprite> sprite;
    bool preserveAspect = false;

    void Draw(RenderTarget& target, const PixelRect& screen, float scale) override;
    Vector2 PreferredSize(float scale, float wrapWidth) override;
    bool PreferredSizeChanged() const override { return sprite.Id() != measured_; }

  private:
    ObjectId measured_;
};

// The largest rectangle of `width` : `height` proportions inside `box`, centred.
PixelRect FitInside(const PixelRect& box, float width, float height);

}  // namespace platform
