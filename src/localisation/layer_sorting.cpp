/*
 * Turns a scene object's position into a sorting-order offset and applies it to the renderers
 * beneath it. OnEnable records each renderer's own order, writes order plus offset, and then
 * either destroys the component or registers Compute with the coroutine holder. Compute compares
 * the current offset and the requested layer with those last applied, and rewrites the recorded
 * renderers when either differs. SetNewSortingLayer just leaves a request for that check, and
 * disabling or destroying the component unregisters it.
 */
#include "localisation/layer_sorting.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {

namespace {

// Holding and releasing both build the action here, so the release names the same method and
// object as the hold.
CoroutineHolder::Poolable CheckOf(LayerSorting* sorting) {
    return CoroutineHolder::Poolable::Bind<&LayerSorting::Compute>(sorting);
}

// Half to even, whatever rounding mode the process runs in.
int32_t RoundHalfEven(float value) {
    const double v = static_cast<double>(value);
    const double down = std::floor(v);
    const double rest = v - down;
    double rounded = down;
    // A tie goes to the even neighbour: 2.5 gives 2, 3.5 gives 4. For -2.5 the floor is -3 and
    // fmod returns -1, hence the test against zero rather than one; the result is -2.
    if (rest > 0.5 || (rest == 0.5 && std::fmod(down, 2.0) != 0.0)) rounded = down + 1.0;
    return static_cast<int32_t>(rounded);
}

}  // namespace

int32_t LayerSorting::Offset() const {
    const platform::Vector3 at = GetTransform().Position();
    float coordinate = at.x;
    int32_t sign = 1;
    switch (direction) {
        case Direction::LeftToRight:
            break;
        case Direction::RightToLeft:
            sign = -1;
            break;
        case Direction::UpToDown:
            coordinate = at.y;
            break;
        case Direction::DownToUp:
            coordinate = at.y;
            sign = -1;
            break;
        case Direction::FrontToBack:
            // Negated so that a smaller z gives a larger offset: z = -2 yields 200 here and -200
            // for BackToFront.
            coordinate = -at.z;
            break;
        case Direction::BackToFront:
            coordinate = -at.z;
            sign = -1;
            break;
    }
    return RoundHalfEven(coordinate * 100.0f) * sign;
}

void LayerSorting::SetNewSortingLayer(int layer) { newLayer = layer; }

void LayerSorting::OnEnable() {
    // A renderer handled before keeps its authored order: the one it holds now has an offset in it.
    std::vector<SpriteOrderChild> before;
    before.swap(sprites);
    // Starts from the layer in force, so a layer requested while disabled is dropped. One that
    // Compute already applied survives, because it was stored in sortingLayer.
    newLayer = sortingLayer.id;
    const int32_t offset = Offset();
    // Recorded now so that the first Compute finds nothing to do unless the object moves or a
    // layer is requested.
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
            // With authored order 5 and an old offset of 120 the renderer holds 125; taking 5 from
            // the earlier record makes a new offset of 130 give 135, not 255.
            if (earlier.renderer.Get() == renderer) order = earlier.order;
        }
        sprites.push_back({renderer, order});
        renderer->sortingOrder = offset + order;
        renderer->sortingLayer = sortingLayer.id;
    }
    if (selfDestructAfterInit) {
        platform::Destroy(this);
    } else {
        CoroutineHolder::HoldPoolable(CheckOf(this));
    }
}

bool LayerSorting::Compute() {
    const int32_t offset = Offset();
    if (offset == lastPosition && newLayer == sortingLayer.id) return true;
    sortingLayer.id = newLayer;
    lastPosition = offset;
    for (const SpriteOrderChild& child : sprites) {
        platform::Drawable* renderer = child.renderer.Get();
        if (renderer == nullptr) continue;
        // Computed from the remembered order, never from the renderer's current one, so repeated
        // moves do not accumulate.
        renderer->sortingOrder = child.order + offset;
        renderer->sortingLayer = sortingLayer.id;
    }
    return true;
}

void LayerSorting::OnDisable() { Release(); }

void LayerSorting::OnDestroy() { Release(); }

void LayerSorting::Release() { CoroutineHolder::ReleasePoolable(CheckOf(this)); }

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::LayerSorting::SpriteOrderChild, "Orvelle.Tools.LayerSorting.SpriteOrderChild")
    .Field("renderer", &Orvelle::Tools::LayerSorting::SpriteOrderChild::renderer)
    .Field("order", &Orvelle::Tools::LayerSorting::SpriteOrderChild::order);

// The last offset, the renderer list and the pending layer are not registered; OnEnable rebuilds
// them.
GW_REFLECT(Orvelle::Tools::LayerSorting, "Orvelle.Tools.LayerSorting", platform::Component)
    .Field("sortingLayer", &Orvelle::Tools::LayerSorting::sortingLayer)
    .Field("direction", &Orvelle::Tools::LayerSorting::direction)
    .Field("selfDestructAfterInit", &Orvelle::Tools::LayerSorting::selfDestructAfterInit)
    .Field("ignore", &Orvelle::Tools::LayerSorting::ignore)
    .Method("SetNewSortingLayer", &Orvelle::Tools::LayerSorting::SetNewSortingLayer);
