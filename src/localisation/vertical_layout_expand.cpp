/*
 * Runs a routine while the component is enabled that compares the child count with the last one
 * seen and resizes the container when they differ. A child whose own height changes does not
 * trigger it; `Resize` has to be called for that.
 */
#include "localisation/vertical_layout_expand.h"

#include "localisation/list_size.h"
#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/ui/anchored_rect.h"

namespace Orvelle::Tools {

void VerticalLayoutExpand::OnEnable() {
    layout = GetComponent<platform::VerticalLayout>();
    // No child count equals -1, so the first check passes at once, even for an empty container.
    count = -1;
    watching_ = StartRoutine(Watch());
}

void VerticalLayoutExpand::OnDisable() {
    StopRoutine(watching_);
    watching_ = {};
    // Lets the `Watch` of the next enable get past its guard.
    started = false;
}

void VerticalLayoutExpand::Resize() {
    const platform::VerticalLayout* list = layout.Get();
    // Without a layout, the container and `size` stay as they are.
    if (list == nullptr) return;
    platform::SceneObject& container = GetSceneObject();
    size = container.ChildCount() == 0 ? 0.0f : ListSize(container, *list, /*vertical=*/true, false, 0.0f);
    SetListSize(container, /*vertical=*/false, 0.0f);
    SetListSize(container, /*vertical=*/true, size);
}

platform::Routine VerticalLayoutExpand::Watch() {
    if (started) co_return;
    started = true;
    co_await platform::NextFrame{};
    for (;;) {
        co_await platform::Until(
            [this] { return static_cast<int32_t>(GetSceneObject().ChildCount()) != count; });
        count = static_cast<int32_t>(GetSceneObject().ChildCount());
        Resize();
    }
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::VerticalLayoutExpand, "Orvelle.Tools.VerticalLayoutExpand", platform::Component)
    .Method("Resize", &Orvelle::Tools::VerticalLayoutExpand::Resize);
