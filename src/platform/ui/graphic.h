#pragma once
// `Graphic`: the base of the UI elements that draw (Image, RawImage, Text). A graphic draws over
// its object's rectangle (anchored_rect.h), after its parent's graphic and before its children's,
// later siblings over earlier ones. One graphic per object is drawn: the first.
//
// `raycastTarget`: whether the element catches pointers (ui_event_dispatcher.h); an element that
// does not is never hit, and pointers go to what lies beneath it.
//
// The colour drawn is `color` multiplied by the tint that a control (a button's pressed or
// disabled look, pressable.h) puts on the graphic it targets.

#include "platform/core/component.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/render_target.h"

namespace platform {

class Graphic : public Component {
  public:
    // Authored settings.
    Color color;
    bool raycastTarget = true;

    // The tint a control sets; white (no change) by default.
    Color Tint() const { return tint_; }
    void SetTint(Color tint) { tint_ = tint; }
    Color DrawnColor() const {
        return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a};
    }
    Pixel DrawnPixel() const {
        const Color c = DrawnColor();
        return {Color::Byte(c.r), Color::Byte(c.g), Color::Byte(c.b), Color::Byte(c.a)};
    }

    // Draws over `screen` (pixels); `scale` turns canvas units into pixels. Called by the UI
    // drawing pass only, with the element enabled on an active object.
    virtual void Draw(RenderTarget& target, const PixelRect& screen, float scale) = 0;

    // For layouts and content fitters: the size the content wants, in canvas units, when it is
    // `wrapWidth` wide (0: as wide as it likes). Nothing by default.
    virtual Vector2 PreferredSize(float scale, float wrapWidth) {
        (void)scale;
        (void)wrapWidth;
        return {};
    }
    // Whether what PreferredSize depends on changed since it was last asked.
    virtual bool PreferredSizeChanged() const { return false; }

  protected:
    Graphic() = default;

  private:
    Color tint_;
};

}  // namespace platform
