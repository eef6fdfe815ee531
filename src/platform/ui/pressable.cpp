/*
 * Turns pointer events into a pressed and hovered state and shows that state as a tint. Each
 * handler updates the shared fields first and calls ApplyTint last, which works the colour out
 * afresh from them, so no handler needs to know the previous tint.
 */
#include "platform/ui/pressable.h"

#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"

namespace platform {

void Pressable::SetInteractable(bool interactable) {
    interactable_ = interactable;
    if (!interactable) pressedBy_ = kNobody;
    ApplyTint();
}

void Pressable::OnPointerEnter(const PointerEvent& event) {
    ++hovers_;
    // `kNobody` lies outside the 32-bit range of pointer ids, so this matches no pointer while
    // nothing is pressed.
    if (event.pointerId == pressedBy_) pressInside_ = true;
    ApplyTint();
}

void Pressable::OnPointerExit(const PointerEvent& event) {
    if (hovers_ > 0) --hovers_;
    if (event.pointerId == pressedBy_) pressInside_ = false;
    ApplyTint();
}

void Pressable::OnPointerDown(const PointerEvent& event) {
    if (!interactable_) return;
    // A second pointer takes the press over; the first one's up then no longer matches and leaves
    // the press in place.
    pressedBy_ = event.pointerId;
    pressInside_ = true;  // a pointer goes down on what it is over
    ApplyTint();
}

void Pressable::OnPointerUp(const PointerEvent& event) {
    if (event.pointerId == pressedBy_) pressedBy_ = kNobody;
    ApplyTint();
}

Graphic* Pressable::Target() const {
    if (Graphic* graphic = targetGraphic.Get()) return graphic;
    return GetComponent<Graphic>();
}

void Pressable::ApplyTint() {
    Graphic* graphic = Target();
    if (graphic == nullptr) return;
    // Being disabled for interaction goes before the pressed look, and a press whose pointer slid
    // off shows the normal colour until it returns.
    if (!interactable_) {
        graphic->SetTint(disabledColor);
    } else if (IsActiveAndEnabled() && IsPressed() && pressInside_) {
        graphic->SetTint(pressedColor);
    } else {
        graphic->SetTint(normalColor);
    }
}

void Pressable::OnEnable() { ApplyTint(); }

void Pressable::OnDisable() {
    // Its pointers start again from nothing; the ups and exits of those that held or hovered it
    // find nothing to undo.
    pressedBy_ = kNobody;
    // OnPointerExit stops at zero for the same reason: a late exit must not push the count below
    // it.
    pressInside_ = false;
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
