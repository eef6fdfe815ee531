/*
 * Measures a list container's children and writes the total as its length along the layout's axis.
 * OnEnable caches the axis and sizing mode that Resize passes to ListSize and SetListSize, then
 * either resizes at once or starts Watch, which resizes after each change in the child count.
 */
#include "localisation/layout_expander.h"

#include "localisation/list_size.h"
#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"

namespace Orvelle::Tools {

void LayoutExpander::OnEnable() {
    platform::ListLayout* found = GetComponent<platform::ListLayout>();
    layout = found;
    vertical = found != nullptr && found->Vertical();
    fixedSize = found != nullptr && (vertical ? found->controlChildHeight : found->controlChildWidth);
    count = static_cast<int32_t>(GetSceneObject().ChildCount());
    if (autoUpdate) {
        watching_ = StartRoutine(Watch());
    } else {
        Resize();
    }
}

void LayoutExpander::OnDisable() {
    // A disabled component's routines would outlive it; the next enable starts a fresh one.
    StopRoutine(watching_);
    watching_ = {};
    // Without this reset the next Watch would return at its first line.
    started = false;
}

void LayoutExpander::Resize() {
    const platform::ListLayout* list = layout.Get();
    if (list == nullptr) return;
    SetListSize(GetSceneObject(), vertical, ListSize(GetSceneObject(), *list, vertical, fixedSize, itemSize));
}

platform::Routine LayoutExpander::Watch() {
    if (started) co_return;
    started = true;
    co_await platform::NextFrame{};
    for (;;) {
        Resize();
        // Only the number is compared, so swapping one child for another between two checks
        // triggers no resize. A child added before the first resize still differs from the count
        // taken in OnEnable and causes a second one.
        co_await platform::Until(
            [this] { return static_cast<int32_t>(GetSceneObject().ChildCount()) != count; });
        count = static_cast<int32_t>(GetSceneObject().ChildCount());
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::LayoutExpander, "Orvelle.Tools.LayoutExpander", platform::Component)
    .Field("itemSize", &Orvelle::Tools::LayoutExpander::itemSize)
    .Field("autoUpdate", &Orvelle::Tools::LayoutExpander::autoUpdate)
    .Method("Resize", &Orvelle::Tools::LayoutExpander::Resize);
