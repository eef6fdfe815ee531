/*
 * Turns drags in screen pixels into shifts of the content's anchored position. OnDrag hands each
 * delta to ScrollBy, which first has the canvas laid out, then limits the move per axis from the
 * two screen rectangles, and last divides by the canvas scale. The dragging flag is a record for
 * callers and does not gate ScrollBy, so code may scroll without a drag.
 */
#include "platform/ui/scrolling_container.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

// How far an edge at `start` of a span `length` long may move by `wanted` and keep a view at
// `viewStart` of `viewLength` covered (a short span keeps to the view's start).
float Allowed(float start, float length, float viewStart, float viewLength, float wanted) {
    // For a view from 0 to 100 and content 300 long, start may run from 0 down to -200: at -150, a
    // wanted -80 gives -50. Short content has both limits equal, so any call brings it back to the
    // view's start.
    const float highest = viewStart;
    const float lowest = length > viewLength ? viewStart + viewLength - length : viewStart;
    return std::clamp(start + wanted, lowest, highest) - start;
}

}  // namespace

void ScrollingContainer::OnDragBegin(const PointerEvent&) { dragging_ = true; }

void ScrollingContainer::OnDrag(const PointerEvent& event) { ScrollBy(event.delta); }

void ScrollingContainer::OnDragEnd(const PointerEvent&) { dragging_ = false; }

// The dispatcher skips disabled components, so OnDragEnd may not come.
void ScrollingContainer::OnDisable() { dragging_ = false; }

Canvas* ScrollingContainer::LaidOutCanvas() const {
    Canvas* outermost = nullptr;
    for (SceneObject* object = &GetSceneObject(); object != nullptr; object = object->Parent()) {
        if (Canvas* canvas = object->GetComponent<Canvas>()) outermost = canvas;
    }
    if (outermost != nullptr) outermost->UpdateLayout();
    return outermost;
}

Vector2 ScrollingContainer::ScrollBy(Vector2 pixels) {
    AnchoredRect* moved = content.Get();
    const AnchoredRect* viewport = GetComponent<AnchoredRect>();
    if (moved == nullptr || viewport == nullptr) return {};
    if (!std::isfinite(pixels.x) || !std::isfinite(pixels.y)) return {};
    const Canvas* canvas = LaidOutCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    // Written as a negation so that NaN is refused too.
    if (!(scale > 0.0f)) return {};
    const PixelRect& view = viewport->ScreenRect();
    const PixelRect& shown = moved->ScreenRect();
    Vector2 applied;
    if (horizontal) applied.x = Allowed(shown.x, shown.width, view.x, view.width, pixels.x);
    if (vertical) applied.y = Allowed(shown.y, shown.height, view.y, view.height, pixels.y);
    moved->anchoredPosition += applied / scale;
    return applied;
}

}  // namespace platform

GW_REFLECT(platform::ScrollingContainer, "ScrollingContainer", platform::Component)
    .Field("content", &platform::ScrollingContainer::content)
    .Field("horizontal", &platform::ScrollingContainer::horizontal)
    .Field("vertical", &platform::ScrollingContainer::vertical);
