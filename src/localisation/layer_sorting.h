#pragma once
// `LayerSorting`: draws the renderers under a scene object in the order of that object's place
// along a direction, so that objects further along it are drawn above the others. The object's
// coordinate on the direction's axis (world x, world y, or minus world z), times 100 and rounded
// half to even, signed by the direction, is the order offset; every handled renderer draws at its
// authored sorting order plus that offset, on `sortingLayer`.
//
// As it is enabled it takes the renderers of its hierarchy (its own object first, inactive ones
// too, less `ignore`) and remembers their authored orders (a renderer it handled before keeps the
// order it remembered, so enabling it again does not add the offset twice). With `selfDestructAfterInit` that is
// all: the component removes itself. Otherwise it checks once per frame, as a pollable action of
// the routine host (coroutine_holder.h), and rewrites the renderers only in a frame where the
// offset or the requested layer changed. Renderers destroyed meanwhile are passed over.
//
// Orders stay within the int range: a position too far out for it (or not a number) is said once
// in the log, and the offset is held at the edge of the range (0 for a position that is not a
// number); an order plus the offset is held within the range as well.

#include <cstdint>
#include <vector>

#include "localisation/layer_enums.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/render/drawable.h"

namespace Orvelle::Tools {

class LayerSorting : public platform::Component {
  public:
    enum class Direction : int32_t {
        LeftToRight = 0,
        RightToLeft = 1,
        UpToDown = 2,
        DownToUp = 3,
        FrontToBack = 4,
        BackToFront = 5,
    };

    struct SpriteOrderChild {
        platform::Ref<platform::Drawable> renderer;
        int32_t order = 0;  // its authored sorting order
    };

    // Authored settings.
    SortingLayerEnum sortingLayer;
    Direction direction = Direction::LeftToRight;
    bool selfDestructAfterInit = false;
    std::vector<platform::Ref<platform::Drawable>> ignore;

    int32_t lastPosition = 0;  // the offset last applied
    std::vector<SpriteOrderChild> sprites;
    int32_t newLayer = 0;  // applied at the next check

    // The offset for this object's position now, held within the range of an order (a position
    // that is not a number gives 0).
    int32_t Offset() const;
    void SetNewSortingLayer(int layer);
    // The per-frame check; always true, to stay registered.
    bool Compute();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    // The object's coordinate along the direction's axis.
    float Coordinate() const;
    // Offset(), saying once when the position is beyond any drawing order or not a number.
    int32_t CheckedOffset();
    void Release();

    bool reportedPlace_ = false;
};

}  // namespace Orvelle::Tools
