/*
 * Turns a button's pointer events into event lists, a timed long press, and drags that belong
 * either to the button or to a container above it. Touch and hover presses meet in Press, which
 * arms the timer; releases meet in Release. OnDragBegin picks the owner of a drag and records it
 * in a flag that the later events, the timer and OnDisable consult. Since handlers may destroy the
 * button, Fire and Hand report whether it still exists, and callers with more to do stop when it
 * does not.
 */
#include "input/button_repeatable.h"

#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/scene_object.h"
#include "runtime/game_actions.h"

namespace Orvelle::Tools {

// The walk starts at the parent because the button is a drag receiver too and would otherwise find
// itself.
void ButtonRepeatable::OnFirstFrame() {
    container = {};
    for (platform::SceneObject* object = GetSceneObject().Parent(); object != nullptr;
         object = object->Parent()) {
        if (auto* handler = object->GetComponent<platform::IDragReceiver>()) {
            container = dynamic_cast<platform::Component*>(handler);
            return;
        }
    }
}

void ButtonRepeatable::OnDisable() {
    Button::OnDisable();
    if (lastTimer) StopRoutine(lastTimer);
    lastTimer = {};
    pressed = false;
    timerDone = false;
    buttonDrag = false;
    if (dragContainer) {
        // Cleared before the call, so a container that disables the button again from its
        // OnDragEnd gets no second end. A disable brings no pointer event, so the last press is
        // passed instead.
        dragContainer = false;
        Hand<platform::IDragEndReceiver>("OnDragEnd",
                                         [this](platform::IDragEndReceiver& r) { r.OnDragEnd(pressEvent_); });
    }
}

bool ButtonRepeatable::Fire(const platform::EventList& list, const char* name) {
    // A handle rather than `this`: it reads null once the list has destroyed the button.
    const platform::Ref<ButtonRepeatable> self(this);
    const platform::LifecycleWalk walk;  // what the calls destroy stays in memory until they are done
    platform::ComponentLifecycle::Guarded(*this, name, [&list] { list.Invoke(); });
    return !self.IsNull();
}

template <class Receiver, class Call>
bool ButtonRepeatable::Hand(const char* hook, Call call) {
    platform::Component* handler = container.Get();
    auto* receiver = dynamic_cast<Receiver*>(handler);
    // Casting null gives null, so a container that is absent, destroyed or without this interface
    // ends here. True means that the button is still there, not that the event was taken.
    if (receiver == nullptr) return true;
    const platform::Ref<ButtonRepeatable> self(this);
    const platform::LifecycleWalk walk;
    platform::ComponentLifecycle::Guarded(*handler, hook, [&] { call(*receiver); });
    return !self.IsNull();
}

void ButtonRepeatable::OnPointerClick(const platform::PointerEvent& event) {
    if (!dragContainer && IsInteractable()) Button::OnPointerClick(event);
}

void ButtonRepeatable::OnPointerEnter(const platform::PointerEvent& event) {
    if (dragContainer || !IsInteractable()) return;
    Pressable::OnPointerEnter(event);
    if (hoverIsPress) Press(event);
}

void ButtonRepeatable::OnPointerDown(const platform::PointerEvent& event) { Press(event); }

void ButtonRepeatable::Press(const platform::PointerEvent& event) {
    if (!IsInteractable()) return;
    // The press is recorded before the list fires, so its handlers already see the new state.
    pressed = true;
    timerDone = false;
    pointerID_ = event.pointerId;
    pressEvent_ = event;
    Pressable::OnPointerDown(event);
    if (!Fire(onPointerDown, "onPointerDown")) return;
    if (container.IsNull() || delay < 0.0f) return;
    // One timer at a time: with a delay of 0.1, presses at 0 and 0.06 lead to one long press at
    // about 0.16.
    if (lastTimer) StopRoutine(lastTimer);
    const platform::Ref<ButtonRepeatable> self(this);
    lastTimer = StartRoutine(GameActions::Timer(delay, [self] {
        if (ButtonRepeatable* button = self.Get()) button->LongPressEnded();
    }));
}

// Release leaves the timer running, so the checks here decide: a press let go at 0.04 with a delay
// of 0.1 arrives with `pressed` false and fires nothing.
void ButtonRepeatable::LongPressEnded() {
    lastTimer = {};
    if (buttonDrag || dragContainer || !pressed) return;
    timerDone = true;
    if (!Fire(onBeginDrag, "onBeginDrag")) return;
    EndDrag(pressEvent_);
}

void ButtonRepeatable::OnPointerExit(const platform::PointerEvent& event) {
    if (dragContainer || !IsInteractable()) return;
    Pressable::OnPointerExit(event);
    if (!Fire(onPointerExit, "onPointerExit")) return;
    if (unhoverIsRelease) Release(event);
}

void ButtonRepeatable::OnPointerUp(const platform::PointerEvent& event) { Release(event); }

void ButtonRepeatable::Release(const platform::PointerEvent& event) {
    if (!IsInteractable()) return;
    Pressable::OnPointerUp(event);
    if (!Fire(onPointerUp, "onPointerUp")) return;
    // Cleared last, so handlers of onPointerUp still read `pressed` as true.
    pressed = false;
}

void ButtonRepeatable::OnDragBegin(const platform::PointerEvent& event) {
    if (!IsInteractable() || timerDone) return;
    if (isMoveDrag) {
        // Stays false if isMoveDrag throws, which gives the drag to the container.
        bool moves = false;
        platform::ComponentLifecycle::Guarded(*this, "isMoveDrag", [&] { moves = isMoveDrag(event); });
        if (moves) {
            buttonDrag = true;
            Fire(onBeginDrag, "onBeginDrag");
            return;
        }
    }
    // Set before the hand-over: if the container disables the button from inside OnDragBegin,
    // OnDisable finds the flag and sends the matching end. It is set even when there is no
    // container, so clicks are muted then too.
    dragContainer = true;
    Hand<platform::IDragBeginReceiver>("OnDragBegin",
                                       [&event](platform::IDragBeginReceiver& r) { r.OnDragBegin(event); });
}

void ButtonRepeatable::OnDrag(const platform::PointerEvent& event) {
    if (!IsInteractable() || !dragContainer) return;
    Hand<platform::IDragReceiver>("OnDrag", [&event](platform::IDragReceiver& r) { r.OnDrag(event); });
}

void ButtonRepeatable::OnDragEnd(const platform::PointerEvent& event) {
    if (!IsInteractable()) return;
    EndDrag(event);
}

void ButtonRepeatable::EndDrag(const platform::PointerEvent& event) {
    if (dragContainer && !Hand<platform::IDragEndReceiver>(
                             "OnDragEnd", [&event](platform::IDragEndReceiver& r) { r.OnDragEnd(event); }))
        return;
    // Reached only while the button exists; both flags go, whichever side owned the drag.
    dragContainer = false;
    buttonDrag = false;
}

}  // namespace Orvelle::Tools

using Orvelle::Tools::ButtonRepeatable;

GW_REFLECT(ButtonRepeatable, "Orvelle.Tools.ButtonRepeatable", platform::Button)
    .Field("onPointerDown", &ButtonRepeatable::onPointerDown)
    .Field("onPointerUp", &ButtonRepeatable::onPointerUp)
    .Field("onPointerExit", &ButtonRepeatable::onPointerExit)
    .Field("hoverIsPress", &ButtonRepeatable::hoverIsPress)
    .Field("unhoverIsRelease", &ButtonRepeatable::unhoverIsRelease)
    .Field("onBeginDrag", &ButtonRepeatable::onBeginDrag)
    .Field("delay", &ButtonRepeatable::delay);
