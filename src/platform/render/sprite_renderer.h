#pragma once
// `SpriteRenderer`: draws a sprite on its scene object, as a quad in the object's local x-y plane
// moved by its world transform.
//
// The quad is `sprite` pixels wide and high divided by `pixelsPerUnit` world units, placed so
// that `pivot` (fractions of the quad from its bottom-left corner) sits at the object's position.
// `color` multiplies the image; `flipX` / `flipY` mirror it within the quad. Renderers draw in
// order of `sortingLayer`, then `sortingOrder`, then farthest from the camera first (draw_order.h).
// Without a sprite nothing is drawn.

#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/sprite.h"

namespace platform {

class SpriteRenderer : public Component, public Listed<SpriteRenderer> {
  public:
    // Authored settings.
    Ref<Sprite> sprite;
    Color color;
    bool flipX = false;
    bool flipY = false;
    Vector2 pivot{0.5f, 0.5f};
    float pixelsPerUnit = 100.0f;
    int sortingLayer = 0;
    int sortingOrder = 0;

  protected:
    void OnEnable() override { JoinInstanceList(); }
    void OnDisable() override { LeaveInstanceList(); }
};

}  // namespace platform
