/*
 * Turns the object's world position into an integer offset and writes it, added to each authored
 * order, to the drawables below the object. OnEnable collects the drawables and applies the first
 * offset; Compute, held by the coroutine host, then compares the current offset and requested
 * layer with those last applied and rewrites on a difference. Compute works from the orders
 * remembered in `sprites`, so successive offsets don't add up.
 */
#include "localisation/layer_sorting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {

namespace {

// A number as a message shows it: 1e+30 rather than thirty digits.
std::string Shown(float value) {
    // "%g" prints at most six significant digits, so sign, point and exponent fit well within the
    // 32 characters.
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}

// Holding and releasing both build their callable here, so the release names the same method and
// object without a stored handle.
CoroutineHolder::Poolable CheckOf(LayerSorting* sorting) {
    return CoroutineHolder::Poolable::Bind<&LayerSorting::Compute>(sorting);
}

// Half to even, whatever rounding mode the process runs in, held within the range of an order.
// Not a number gives 0.
int32_t RoundHalfEven(double v) {
    if (std::isnan(v)) return 0;
    const double down = std::floor(v);
    // `rest` lies from 0 up to 1 for negative values too: -12.5 has the floor -13 and the rest
    // 0.5.
    const double rest = v - down;
    double rounded = down;
    // A tie moves up only from an odd floor: 12.5 stays 12, 37.5 becomes 38, and -12.5 becomes
    // -12. The test is against zero because fmod keeps the sign and gives -1 for -13.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) rounded = down + 1.0;
    // The clamp must come before the cast, since converting a double outside the int32 range is
    // undefined. An infinity ends at the bound as well.
    return static_cast<int32_t>(std::clamp(rounded, double{INT32_MIN}, double{INT32_MAX}));
}

// An authored order plus the offset, held within the range of an order.
int32_t OrderAt(int32_t order, int32_t offset) {
    // The sum is formed in 64 bits so that it can't overflow before the clamp: 2147483600 plus 100
    // gives 2147483647.
    return static_cast<int32_t>(std::clamp(int64_t{order} + offset, int64_t{INT32_MIN}, int64_t{INT32_MAX}));
}

// Orders reach a little past two billion: a coordinate beyond a hundredth of that (or not a
// number) is an authoring mistake rather than a place.
bool IsPlace(float coordinate) { return std::fabs(coordinate) <= 2e7f; }

}  // namespace

float LayerSorting::Coordinate() const {
    const platform::Vector3 at = GetTransform().Position();
    switch (direction) {
        case Direction::LeftToRight:
        case Direction::RightToLeft:
            return at.x;
        case Direction::UpToDown:
        case Direction::DownToUp:
            return at.y;
        case Direction::FrontToBack:
        case Direction::BackToFront:
            // With z at -2 the coordinate is 2, so FrontToBack gives the offset 200 and
            // BackToFront -200.
            return -at.z;
    }
    // Reached only when `direction` holds a number that names no enumerator; world x then serves,
    // unsigned by Offset.
    return at.x;
}

int32_t LayerSorting::Offset() const {
    const bool negative = direction == Direction::RightToLeft || direction == Direction::DownToUp ||
                          direction == Direction::BackToFront;
    const double scaled = static_cast<double>(Coordinate() * 100.0f);
    return RoundHalfEven(negative ? -scaled : scaled);
}

int32_t LayerSorting::CheckedOffset() {
    const float coordinate = Coordinate();
    // Compute comes here every frame, so without the flag a misplaced object would log every
    // frame. The flag is not cleared on enabling again.
    if (!IsPlace(coordinate) && !reportedPlace_) {
        reportedPlace_ = true;
        const std::string where = "LayerSorting on " + GetSceneObject().Path() + ": ";
        platform::log::Error(
            std::isnan(coordinate)
                ? where +
                      "its position along the direction is not a number; its renderers keep their own orders"
                : where + "a position of " + Shown(coordinate) +
                      " along the direction is beyond the drawing orders (2e7 either way); its order "
                      "offset is held at the last one there is");
    }
    return Offset();
}

// Only records the request: Compute carries it into `sortingLayer`. Enabling the component again
// resets `newLayer`, which drops a request still waiting.
void LayerSorting::SetNewSortingLayer(int layer) { newLayer = layer; }

void LayerSorting::OnEnable() {
    // A renderer handled before keeps its authored order: the one it holds now has an offset in it.
    std::vector<SpriteOrderChild> before;
    // The list is rebuilt from empty, so drawables that have left the hierarchy drop out of it.
    before.swap(sprites);
    newLayer = sortingLayer.id;
    const int32_t offset = CheckedOffset();
    // Recorded now so that the first Compute finds nothing to rewrite.
    lastPosition = offset;
    std::vector<platform::Drawable*> found;
    GetSceneObject().GetComponentsInChildren(found, /*includeInactive=*/true);
    for (platform::Drawable* renderer : found) {
        const bool ignored = std::any_of(ignore.begin(), ignore.end(), [renderer](const auto& skipped) {
            return skipped.Get() == renderer;
        });
        if (ignored) continue;
        int32_t order = renderer->sortingOrder;
        for (const SpriteOrderChild& earlier : before) {
            // A drawable authored at 5 and shown at 155 gets 5 back here; taking 155 as its
            // authored order would draw it at 305 next.
            if (earlier.renderer.Get() == renderer) order = earlier.order;
        }
        sprites.push_back({renderer, order});
        renderer->sortingOrder = OrderAt(order, offset);
        renderer->sortingLayer = sortingLayer.id;
    }
    if (selfDestructAfterInit) {
        // Nothing is held on this path, and the drawables keep the orders and layer just written.
        platform::Destroy(this);
    } else {
        CoroutineHolder::HoldPoolable(CheckOf(this));
    }
}

bool LayerSorting::Compute() {
    const int32_t offset = CheckedOffset();
    if (offset == lastPosition && newLayer == sortingLayer.id) return true;
    sortingLayer.id = newLayer;
    lastPosition = offset;
    for (const SpriteOrderChild& child : sprites) {
        platform::Drawable* renderer = child.renderer.Get();
        if (renderer == nullptr) continue;
        renderer->sortingOrder = OrderAt(child.order, offset);
        renderer->sortingLayer = sortingLayer.id;
    }
    return true;
}

void LayerSorting::OnDisable() { Release(); }

void LayerSorting::OnDestroy() { Release(); }

// Can run for both disabling and destruction, and when nothing was held, so the release has to
// accept a callable that is not registered.
void LayerSorting::Release() { CoroutineHolder::ReleasePoolable(CheckOf(this)); }

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::LayerSorting::SpriteOrderChild, "Orvelle.Tools.LayerSorting.SpriteOrderChild")
    .Field("renderer", &Orvelle::Tools::LayerSorting::SpriteOrderChild::renderer)
    .Field("order", &Orvelle::Tools::LayerSorting::SpriteOrderChild::order);

// `sprites`, `lastPosition` and `newLayer` are not registered: they are run state that OnEnable
// sets up.
GW_REFLECT(Orvelle::Tools::LayerSorting, "Orvelle.Tools.LayerSorting", platform::Component)
    .Field("sortingLayer", &Orvelle::Tools::LayerSorting::sortingLayer)
    .Field("direction", &Orvelle::Tools::LayerSorting::direction)
    .Field("selfDestructAfterInit", &Orvelle::Tools::LayerSorting::selfDestructAfterInit)
    .Field("ignore", &Orvelle::Tools::LayerSorting::ignore)
    .Method("SetNewSortingLayer", &Orvelle::Tools::LayerSorting::SetNewSortingLayer);
