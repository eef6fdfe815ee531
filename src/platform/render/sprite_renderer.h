#pragma once
// `SpriteRenderer`: draws a sprite on its scene object, as a quad in the object's local x-y plane
// moved by its world transform.
//
// The quad is `sprite` pixels wide and high divided by `pixelsPerUnit` world units, placed so
// that `pivot` (fractions of the quad from its bottom-left corner) sits at the object's position.
// `color` multiplies the image; `flipX` / `flipY` mirror it within the quad. Sprites draw in the
// world's one sort, with meshes (drawable.h). Without a sprite nothing is drawn.

#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace platform {

class SpriteRenderer : public Drawable {
  public:
    SpriteRenderer() : Drawable(Kind::Sprite) {}

    // Authored settings.
    Ref<Sprite> sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
};

}  // namespace platform
