/*
 * Runs a button's click, from a pointer or from code, through one path: the authored list first,
 * then the listeners added by code.
 */
#include "platform/ui/button.h"

#include <exception>

#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"

namespace platform {

void Button::OnPointerClick(const PointerEvent&) { Click(); }

void Button::Click() {
    // Asked once per click: a listener that only disables the button does not stop those after it.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    const LifecycleWalk walk;  // what the listeners destroy stays in memory until they are done
    const Ref<Button> self(this);
    ComponentLifecycle::Guarded(*this, "onClick", [this] { onClick.Invoke(); });
    // Read after onClick ran, which may have destroyed the button; the walk above keeps this
    // member readable.
    const auto listeners = clickListeners.Snapshot();
    if (!listeners) return;
    for (const auto& listener : *listeners) {
        if (self.IsNull()) return;
        ComponentLifecycle::Guarded(*this, "a click listener", [&listener] { listener(); });
    }
}

}  // namespace platform

GW_REFLECT(platform::Button, "Button", platform::Pressable)
    .Field("onClick", &platform::Button::onClick)
    .Method("Click", &platform::Button::Click);
