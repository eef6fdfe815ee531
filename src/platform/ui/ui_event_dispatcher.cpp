/*
 * Turns the frame's touches and mouse state into enter, exit, down, up, click and drag calls on
 * scene components. Slot 0 of the pointer table is the mouse and the others are fingers; each slot
 * carries its hover path and press targets from one step to the next. In a step, Track updates
 * position and hover first, then Press, Hold or Lift acts on the button or finger. They find
 * targets through HitAt and deliver through Send, which counts calls so that the canvases are laid
 * out again once game code has run.
 */
#include "platform/ui/ui_event_dispatcher.h"

#include <string>

#include "platform/core/component.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/ui/canvas.h"

namespace platform {
namespace {

template <class R>
bool Implements(Component& component) {
    return dynamic_cast<R*>(&component) != nullptr;
}

bool TakesDrags(Component& c) {
    // One of the three interfaces is enough, so an object that only hears the end of drags can
    // still become a drag target.
    return Implements<IDragBeginReceiver>(c) || Implements<IDragReceiver>(c) ||
           Implements<IDragEndReceiver>(c);
}

// Whether a drag on `object` waits for the threshold: unless one of its drag receivers says not.
bool WaitsForThreshold(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& c = object.ComponentAt(i);
        if (!c.IsLive() || !c.IsActiveAndEnabled()) continue;
        // An object with begin or end receivers but no IDragReceiver has nobody to decline, so it
        // waits.
        if (const auto* drag = dynamic_cast<const IDragReceiver*>(&c);
            drag != nullptr && !drag->UsesDragThreshold())
            return false;
    }
    return true;
}

template <size_t N>
bool Holds(const std::array<Ref<SceneObject>, N>& path, size_t count, const Ref<SceneObject>& object) {
    for (size_t i = 0; i < count; ++i) {
        if (path[i].Id() == object.Id()) return true;
    }
    return false;
}

}  // namespace

UiEventDispatcher& UiEventDispatcher::Get() {
    static UiEventDispatcher dispatcher;
    // The static initialiser registers the service once, on the first call of Get, after the
    // dispatcher itself has been built.
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::UiEvents, dispatcher, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
    return dispatcher;
}

UiEventDispatcher::UiEventDispatcher() { canvases_.reserve(16); }

// Presses and hovers are dropped silently: no exit, up or drag end is sent to objects of the old
// world.
void UiEventDispatcher::OnWorldReset() {
    pointers_.fill(PointerState{});
    canvases_.clear();
    preparedAt_ = UINT64_MAX;
}

bool UiEventDispatcher::IsPointerOverElement(int32_t pointerId) const {
    // Any negative id asks about the mouse. An id without a slot in use answers false.
    if (pointerId < 0) return pointers_[0].inUse && pointers_[0].overElement;
    for (size_t i = 1; i < pointers_.size(); ++i) {
        const PointerState& p = pointers_[i];
        if (p.inUse && p.id == pointerId) return p.overElement;
    }
    return false;
}

void UiEventDispatcher::RunStep() {
    const LifecycleWalk walk;  // what receivers destroy stays in memory until the step ends
    for (PointerState& p : pointers_) {
        // A lifted finger's slot is kept until the next step begins, so IsPointerOverElement can
        // still answer for it during the rest of the frame.
        if (p.lifted) p = PointerState{};
        p.seen = false;
    }
    // Forces a fresh layout at the first hit test, because the scene may have changed since the
    // last step without a call being counted.
    preparedAt_ = UINT64_MAX;
    const Input& input = Input::Get();
    bool fingerZero = false;
    // Touches go first, since finger 0 decides whether the mouse is processed at all.
    ProcessTouches(input, fingerZero);
    if (!fingerZero) {
        ProcessMouse(input);
    } else if (PointerState& mouse = pointers_[0]; mouse.inUse) {
        // Finger 0 stands for the mouse now: the mouse lets go of what it held and hovered.
        Lift(mouse, false);
        Track(mouse, mouse.position, true);
        // Cleared by hand because Track leaves the flag alone when the pointer has gone off.
        mouse.overElement = false;
    }
}

void UiEventDispatcher::ProcessTouches(const Input& input, bool& fingerZero) {
    // Receivers cannot change the touch list, but it is read afresh for every touch all the same.
    for (size_t t = 0; t < input.Touches().size(); ++t) {
        const Touch touch = input.Touches()[t];
        if (touch.fingerId == 0) fingerZero = true;
        PointerState* found = FingerState(touch.fingerId, touch.position);
        if (found == nullptr) continue;
        // The slots do not move while receivers run: `p` stays valid.
        PointerState& p = *found;
        p.seen = true;
        switch (touch.phase) {
            case TouchPhase::Began:
                // A new touch under an id still pressed ends the old press without a click, so its
                // target gets its up before the next down.
                if (p.pressed) Lift(p, false);
                // Tracking before pressing makes OnPointerEnter come before OnPointerDown and
                // gives the press the current position.
                Track(p, touch.position, false);
                Press(p);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                Track(p, touch.position, false);
                if (p.pressed) Hold(p);
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                Track(p, touch.position, false);
                // The lift needs the final position, and the exits follow it: the order is up,
                // click, drag end, exit. A cancelled touch differs from an ended one only in that
                // it cannot click.
                Lift(p, touch.phase == TouchPhase::Ended);
                Track(p, touch.position, true);
                p.lifted = true;
                break;
        }
    }
    // A finger that vanished without lifting (its input was reset) lifts without a click.
    for (size_t i = 1; i < pointers_.size(); ++i) {
        PointerState& p = pointers_[i];
        // Slots already lifted in this step are skipped, or their receivers would get a second
        // round.
        if (!p.inUse || p.seen || p.lifted) continue;
        Lift(p, false);
        Track(p, p.position, true);
        p.lifted = true;
    }
}

void UiEventDispatcher::ProcessMouse(const Input& input) {
    PointerState& mouse = pointers_[0];
    if (!mouse.inUse) {
        mouse = PointerState{};
        mouse.id = -1;
        mouse.inUse = true;
        // Starting from the current position makes the first delta zero instead of a jump from the
        // origin.
        mouse.position = input.MousePosition();
    }
    Track(mouse, input.MousePosition(), false);
    if (input.MouseWentDown(0)) {
        if (mouse.pressed) Lift(mouse, false);
        Press(mouse);
    } else if (mouse.pressed && input.MouseHeld(0)) {
        Hold(mouse);
    }
    // Not part of the chain above, so a button that went down and up within one frame gives both a
    // press and a click. A button no longer held, with no release reported, lifts without a click.
    if (mouse.pressed && (input.MouseWentUp(0) || !input.MouseHeld(0))) Lift(mouse, input.MouseWentUp(0));
}

// Finds the finger's slot or takes a free one, and returns nullptr when all are taken. Slot 0 is
// never searched, as it belongs to the mouse.
UiEventDispatcher::PointerState* UiEventDispatcher::FingerState(int32_t fingerId, Vector2 position) {
    for (size_t i = 1; i < pointers_.size(); ++i) {
        if (pointers_[i].inUse && pointers_[i].id == fingerId) return &pointers_[i];
    }
    for (size_t i = 1; i < pointers_.size(); ++i) {
        if (pointers_[i].inUse) continue;
        pointers_[i] = PointerState{};
        pointers_[i].id = fingerId;
        pointers_[i].inUse = true;
        pointers_[i].position = position;
        return &pointers_[i];
    }
    if (!reportedTooMany_) {
        // The warning is logged once, not again for each further finger or frame.
        reportedTooMany_ = true;
        log::Warning("More than " + std::to_string(kMaxPointers - 1) +
                     " fingers at once: the UI ignores the fingers past them");
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Finding what is under a pointer.

void UiEventDispatcher::PrepareCanvases() {
    // Equal counts mean that no receiver has run since the last layout. If the layout was made at
    // count 7 and a receiver is then called, the count is 8 and the next hit test collects and
    // lays out again.
    if (preparedAt_ == callsOut_) return;
    Canvas::CollectInDrawOrder(canvases_);
    for (Canvas* canvas : canvases_)
        canvas->UpdateLayout();
    preparedAt_ = callsOut_;
}

UiEventDispatcher::Hit UiEventDispatcher::HitAt(Vector2 point) {
    PrepareCanvases();
    // From last drawn to first, so the canvas on top is asked first and hides those below it where
    // it has an element.
    for (size_t i = canvases_.size(); i-- > 0;) {
        if (SceneObject* element = canvases_[i]->ElementAt(point))
            return {element, &canvases_[i]->GetSceneObject()};
    }
    return {};
}

SceneObject* UiEventDispatcher::Nearest(SceneObject* from, const SceneObject* top,
                                        bool (*matches)(Component&)) {
    // Climbs from the hit element up to and including `top`. An object matches through a live,
    // enabled component, so a disabled one lets its parent take the event.
    for (SceneObject* object = from; object != nullptr; object = object == top ? nullptr : object->Parent()) {
        for (size_t i = 0; i < object->ComponentCount(); ++i) {
            Component& c = object->ComponentAt(i);
            if (c.IsLive() && c.IsActiveAndEnabled() && matches(c)) return object;
        }
    }
    return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Sending.

PointerEvent UiEventDispatcher::EventOf(const PointerState& p) {
    return PointerEvent{p.id, p.position, p.pressPosition, p.delta};
}

template <class R, class Call>
void UiEventDispatcher::Send(const Ref<SceneObject>& target, std::string_view hook, Call call) {
    // By index, with the count read again and the target looked up again after every call: the
    // components stay listed while the step's walk lasts, even those a receiver destroys.
    for (size_t i = 0;; ++i) {
        // An object destroyed by one of its own receivers resolves to null here and gets no
        // further calls.
        SceneObject* object = target.Get();
        if (object == nullptr || i >= object->ComponentCount()) return;
        Component& c = object->ComponentAt(i);
        if (!c.IsLive() || !c.IsActiveAndEnabled()) continue;
        R* receiver = dynamic_cast<R*>(&c);
        if (receiver == nullptr) continue;
        // Counted before the call, so a hit test after it, or one started from inside it, sees the
        // layout as out of date.
        ++callsOut_;
        ComponentLifecycle::Guarded(c, hook, [&] { call(*receiver); });
    }
}

// Moves the pointer and sends the difference between the old and new hover paths. Going from
// button A to button B in one panel changes the path from A, panel to B, panel: A gets an exit,
// then B an enter, and the panel hears nothing. With `goneOff` the new path is empty, so
// everything hovered gets an exit.
void UiEventDispatcher::Track(PointerState& p, Vector2 position, bool goneOff) {
    p.delta = position - p.position;
    p.position = position;
    Hit hit;
    if (!goneOff) {
        hit = HitAt(position);
        p.overElement = !hit.element.IsNull();
    }
    std::array<Ref<SceneObject>, kMaxDepth> path;
    size_t count = 0;
    const SceneObject* top = hit.canvas.Get();
    // The path runs from the element outwards to its canvas. Past kMaxDepth the outer ancestors
    // are left out and get no hover calls.
    for (SceneObject* o = hit.element.Get(); o != nullptr && count < kMaxDepth;
         o = o == top ? nullptr : o->Parent())
        path[count++] = o;

    // The old path is copied and the new one stored before anything is sent, so receivers run with
    // the slot already up to date.
    const std::array<Ref<SceneObject>, kMaxDepth> was = p.hovered;
    const size_t wasCount = p.hoveredCount;
    p.hovered = path;
    p.hoveredCount = count;
    const PointerEvent event = EventOf(p);
    for (size_t i = 0; i < wasCount; ++i) {
        if (!Holds(path, count, was[i]))
            Send<IPointerExitReceiver>(was[i], "OnPointerExit",
                                       [&](IPointerExitReceiver& r) { r.OnPointerExit(event); });
    }
    for (size_t i = 0; i < count; ++i) {
        if (!Holds(was, wasCount, path[i]))
            Send<IPointerEnterReceiver>(path[i], "OnPointerEnter",
                                        [&](IPointerEnterReceiver& r) { r.OnPointerEnter(event); });
    }
}

void UiEventDispatcher::Press(PointerState& p) {
    // Tested again rather than taken from Track, whose enter and exit receivers may have changed
    // the scene.
    const Hit hit = HitAt(p.position);
    SceneObject* element = hit.element.Get();
    const SceneObject* top = hit.canvas.Get();
    SceneObject* down = Nearest(element, top, &Implements<IPointerDownReceiver>);
    SceneObject* click = Nearest(element, top, &Implements<IPointerClickReceiver>);
    SceneObject* drag = Nearest(element, top, &TakesDrags);
    p.pressed = true;
    p.dragging = false;
    p.pressPosition = p.position;
    // An object that takes clicks but no downs still counts as pressed: it is sent the up, and
    // Hold compares it with the drag target.
    p.pressTarget = down != nullptr ? down : click;
    p.clickTarget = click;
    p.dragTarget = drag;
    p.dragAtOnce = drag != nullptr && !WaitsForThreshold(*drag);
    const PointerEvent event = EventOf(p);
    Send<IPointerDownReceiver>(p.pressTarget, "OnPointerDown",
                               [&](IPointerDownReceiver& r) { r.OnPointerDown(event); });
}

void UiEventDispatcher::Hold(PointerState& p) {
    if (!p.dragging && !p.dragTarget.IsNull()) {
        // Measured from where the press began, not from the last frame, so slow movement adds up.
        // With a threshold of 10, a move by (6, 8) is a distance of 10 and starts the drag.
        const float moved = Vector2::Distance(p.position, p.pressPosition);
        if (p.dragAtOnce ? moved > 0.0f : moved >= dragThreshold) {
            p.dragging = true;
            const PointerEvent event = EventOf(p);
            if (p.pressTarget.Id() != p.dragTarget.Id()) {
                // The drag belongs to another object: the press ends here, without a click.
                const Ref<SceneObject> pressed = p.pressTarget;
                // Cleared before the call, so the later Lift sends this object neither a second up
                // nor a click. A button in a scrolling list is released this way once the list
                // starts to slide.
                p.pressTarget = {};
                p.clickTarget = {};
                Send<IPointerUpReceiver>(pressed, "OnPointerUp",
                                         [&](IPointerUpReceiver& r) { r.OnPointerUp(event); });
            }
            Send<IDragBeginReceiver>(p.dragTarget, "OnDragBegin",
                                     [&](IDragBeginReceiver& r) { r.OnDragBegin(event); });
        }
    }
    // Also runs in the frame the drag begins, right after OnDragBegin. The delta is that frame's
    // movement alone; the distance covered while waiting for the threshold is not made up.
    if (p.dragging && (p.delta.x != 0.0f || p.delta.y != 0.0f)) {
        const PointerEvent event = EventOf(p);
        Send<IDragReceiver>(p.dragTarget, "OnDrag", [&](IDragReceiver& r) { r.OnDrag(event); });
    }
}

void UiEventDispatcher::Lift(PointerState& p, bool mayClick) {
    // Makes repeated lifts harmless: without a press nothing is sent.
    if (!p.pressed) return;
    // The targets are copied and the slot is cleared before the first call, so the press is
    // already over when receivers run.
    const Ref<SceneObject> pressed = p.pressTarget;
    const Ref<SceneObject> click = p.clickTarget;
    const Ref<SceneObject> drag = p.dragTarget;
    const bool dragging = p.dragging;
    p.pressed = false;
    p.dragging = false;
    p.pressTarget = {};
    p.clickTarget = {};
    p.dragTarget = {};
    const PointerEvent event = EventOf(p);
    Send<IPointerUpReceiver>(pressed, "OnPointerUp", [&](IPointerUpReceiver& r) { r.OnPointerUp(event); });
    if (mayClick && !click.IsNull()) {
        // Tested after OnPointerUp, which may have moved or removed things. The click needs the
        // nearest click receiver under the pointer to be the one pressed, so pressing a button's
        // label and releasing over its icon still clicks, while releasing elsewhere does not.
        const Hit hit = HitAt(p.position);
        SceneObject* under = Nearest(hit.element.Get(), hit.canvas.Get(), &Implements<IPointerClickReceiver>);
        if (under != nullptr && under == click.Get())
            Send<IPointerClickReceiver>(click, "OnPointerClick",
                                        [&](IPointerClickReceiver& r) { r.OnPointerClick(event); });
    }
    // Sent last, and also when no click is allowed, so a drag cut short by a cancelled or vanished
    // finger still ends for its target.
    if (dragging) Send<IDragEndReceiver>(drag, "OnDragEnd", [&](IDragEndReceiver& r) { r.OnDragEnd(event); });
}

}  // namespace platform
