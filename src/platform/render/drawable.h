#pragma once
// `Drawable`: the base of the components the world is drawn from, sprites, meshes and particle
// systems alike. The enabled ones on active objects are listed in InstanceList<Drawable>, in the
// order they were enabled, and the renderer draws them all in one sort (draw_order.h): by
// `sortingLayer`, then `sortingOrder` (both lowest first), then farthest from the camera first,
// then in that list's order. So a mesh sits between two sprites as their layers and orders say.
// A drawable of many quads (a particle system) takes one place in that sort, at its object's
// position, and its quads are drawn in the order it gives them.
//
// A subclass that overrides OnEnable or OnDisable calls these first.

#include <cstdint>
#include <span>

#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"

namespace platform {

class Sprite;

// One quad of a drawable of many: upright in the world's x-y plane around `center`, `width` x
// `height` world units, turned `rotation` degrees counter-clockwise, its image multiplied by `color`.
struct WorldQuad {
    Vector3 center;
    float width = 0.0f;
    float height = 0.0f;
    float rotation = 0.0f;
    Color color;
};

class Drawable : public Component, public Listed<Drawable> {
  public:
    enum class Kind : uint8_t { Sprite, Mesh, Quads };

    // Authored settings.
    int sortingLayer = 0;
    int sortingOrder = 0;

    // What the renderer draws for it (its class, without a cast per frame).
    Kind DrawnAs() const { return kind_; }

    // Kind::Quads: the image every quad shows (nullptr: nothing is drawn), and the quads to draw
    // now, first drawn first, valid until the drawable next changes. Engine code that calls no
    // game code, so the renderer may call them in the middle of its walk.
    virtual const Sprite* QuadSprite() const { return nullptr; }
    virtual std::span<const WorldQuad> WorldQuads() { return {}; }

  protected:
    explicit Drawable(Kind kind) : kind_(kind) {}
    void OnEnable() override { JoinInstanceList(); }
    void OnDisable() override { LeaveInstanceList(); }

  private:
    Kind kind_;
};

}  // namespace platform
