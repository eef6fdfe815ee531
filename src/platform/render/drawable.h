#pragma once
// `Drawable`: the base of the components the world is drawn from, sprites and meshes alike. The
// enabled ones on active objects are listed in InstanceList<Drawable>, in the order they were
// enabled, and the renderer draws them all in one sort (draw_order.h): by `sortingLayer`, then
// `sortingOrder` (both lowest first), then farthest from the camera first, then in that list's
// order. So a mesh sits between two sprites as their layers and orders say.
//
// A subclass that overrides OnEnable or OnDisable calls these first.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/instance_list.h"

namespace platform {

class Drawable : public Component, public Listed<Drawable> {
  public:
    enum class Kind : uint8_t { Sprite, Mesh };

    // Authored settings.
    int sortingLayer = 0;
    int sortingOrder = 0;

    // What the renderer draws for it (its class, without a cast per frame).
    Kind DrawnAs() const { return kind_; }

  protected:
    explicit Drawable(Kind kind) : kind_(kind) {}
    void OnEnable() override { JoinInstanceList(); }
    void OnDisable() override { LeaveInstanceList(); }

  private:
    Kind kind_;
};

}  // namespace platform
