#include "platform/ui/pressable.h"

#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"

namespace platform {

void Pressable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) presses_ = 0;
    ApplyTint();
}

void Pressable::OnPointerEnter(const PointerEvent&) {
    ++hovers_;
    ApplyTint();
}

void Pressable::OnPointerExit(const PointerEvent&) {
    if (hovers_ > 0) --hovers_;
    ApplyTint();
}

void Pressable::OnPointerDown(const PointerEvent&) {
    if (!interactable_) return;
    ++presses_;
    ApplyTint();
}

void Pressable::OnPointerUp(const PointerEvent&) {
    if (presses_ > 0) --presses_;
    ApplyTint();
}

Graphic* Pressable::Target() const {
    if (Graphic* graphic = targetGraphic.Get()) return graphic;
    return GetComponent<Graphic>();
}

void Pressable::ApplyTint() {
    Graphic* graphic = Target();
    if (graphic == nullptr) return;
    if (!interactable_) {
        graphic->SetTint(disabledColor);
    } else if (IsActiveAndEnabled() && IsPressed() && IsHovered()) {
        graphic->SetTint(pressedColor);
    } else {
        graphic->SetTint(normalColor);
    }
}

void Pressable::OnEnable() { ApplyTint(); }

void Pressable::OnDisable() {
    // The counts start again from nothing; the ups and exits of pointers that held or hovered it
    // find them at zero.
    presses_ = 0;
    hovers_ = 0;
    ApplyTint();
}

}  // namespace platform

GW_REFLECT(platform::Pressable, "Pressable", platform::Component)
    .Field("interactable", &platform::Pressable::interactable_)
    .Field("targetGraphic", &platform::Pressable::targetGraphic)
    .Field("normalColor", &platform::Pressable::normalColor)
    .Field("pressedColor", &platform::Pressable::pressedColor)
    .Field("disabledColor", &platform::Pressable::disabledColor)
    .Method("SetInteractable", &platform::Pressable::SetInteractable);
