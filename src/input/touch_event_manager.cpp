/*
 * Runs pointer input as one coroutine that alternates between UpdateInputsData, which fills
 * `cachedDatas` with pooled records, and Dispatch, which empties it. A press goes from PointerDown
 * through OfferHit to ProcessTouches, which subscribes the touchables it calls to the lists that
 * PointerStay and PointerUp later run through. The positions stored at the end of one dispatch are
 * the ones the next collection measures movement against, so the two steps depend on their order.
 * Pause and Abort both go through ResetCounts, which cancels presses first and then zeroes the
 * polled counts.
 */
#include "input/touch_event_manager.h"

#include <exception>
#include <string>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/input/input.h"
#include "platform/render/camera.h"
#include "runtime/coroutine_holder.h"
#include "util/vector_extensions.h"

namespace Orvelle::Tools {
namespace {

using platform::Vector2;
using platform::Vector3;
using TypeEvent = PointerData::TypeEvent;

// Pointer ids of the mouse buttons, indexed by button. They share `backupInput` with the finger
// ids, so an id must not stand for both a button and a finger.
constexpr int32_t kMouseIds[platform::Input::kMouseButtonCount] = {-1, -2, -3};

size_t Slot(TypeEvent type) { return static_cast<size_t>(type); }

// Whether two screen positions are at most `deadZone` apart (the dead-zone test: distance, edges
// included).
bool WithinDeadZone(Vector3 a, Vector3 b, float deadZone) { return Extensions::Approximate(a, b, deadZone); }

const platform::Input& CurrentInput() { return platform::Input::Get(); }

}  // namespace

// Capacity only: the buffers can still grow past these sizes, but ordinary frames then need no
// allocation.
TouchEventManager::TouchEventManager() {
    backupInput.reserve(16);
    pool_.reserve(32);
    hits2D_.reserve(64);
    hits3D_.reserve(64);
    touchables_.reserve(8);
}

void TouchEventManager::OnEnable() { Launch(); }

void TouchEventManager::Deinit() { Abort(); }

void TouchEventManager::Launch() {
    // `started` is set by the routine's own first step, not here, so RunInput repeats this test
    // for the case of two launches before that step.
    if (started) return;
    CoroutineHolder::HoldCoroutine(RunTouchManager());
}

platform::Routine TouchEventManager::RunTouchManager() {
    return RunInput(platform::Ref<TouchEventManager>(this));
}

// The routine holds the manager weakly: it runs on the routine host, which outlives managers, so
// after every wait it looks the manager up again and ends when it is gone.
platform::Routine TouchEventManager::RunInput(platform::Ref<TouchEventManager> self) {
    TouchEventManager* manager = self.Get();
    if (manager == nullptr || manager->started) co_return;  // only one routine runs
    manager->started = true;
    // Set once per routine: changing `backFace` later has no effect until a new routine starts.
    platform::SetQueriesHitBackfaces(manager->backFace);
    // Gives the first collection a position to compare with. Without it, a mouse button already
    // held would have no stored position and would be classed as Drag even when still.
    manager->UpdateLastInputPosition();
    for (;;) {
        // `abort` is read only here, between iterations. The routine clears all three flags
        // itself, so that a later Launch can start a new one.
        if (manager->abort) {
            manager->abort = false;
            manager->started = false;
            manager->paused = false;
            co_return;
        }
        // The condition captures the weak handle by value and also ends the wait when the manager
        // is gone; otherwise a manager destroyed while paused would leave the routine waiting
        // forever.
        co_await platform::Until{[self] {
            const TouchEventManager* m = self.Get();
            return m == nullptr || !m->paused;
        }};
        if ((manager = self.Get()) == nullptr) co_return;
        manager->UpdateInputsData();
        co_await platform::EndOfFrame{};
        if ((manager = self.Get()) == nullptr) co_return;
        // Paused since the collection: the records wait for the first dispatch after Resume.
        if (!manager->paused && !manager->Dispatch()) co_return;
    }
}

// Makes one record per current touch, then at most one per mouse button. It only classifies and
// stores; no touchable or handler is called until Dispatch.
void TouchEventManager::UpdateInputsData() {
    const platform::Input& input = CurrentInput();
    const platform::Camera* camera = platform::Camera::Main();
    bool fingerZero = false;
    for (const platform::Touch& touch : input.Touches()) {
        const Vector2 position = GetInputPosition(touch.fingerId).xy();
        TypeEvent type = TypeEvent::Stay;
        switch (touch.phase) {
            case platform::TouchPhase::Began:
                type = TypeEvent::Press;
                break;
            // The stored position dates from the last completed dispatch. With a dead zone of 20,
            // going from (100, 100) to (112, 116) is a distance of exactly 20 and gives Stay;
            // (113, 116) is about 20.5 away and gives Drag.
            case platform::TouchPhase::Moved: {
                // A finger never stored (it began while the manager was paused) has come from an
                // unknown place: it has moved, so it drags.
                const Vector3* last = BackupFor(touch.fingerId);
                type = last != nullptr && WithinDeadZone(Vector3(position), *last, deadZone)
                           ? TypeEvent::Stay
                           : TypeEvent::Drag;
                break;
            }
            case platform::TouchPhase::Stationary:
                type = TypeEvent::Stay;
                break;
            case platform::TouchPhase::Ended:
                type = TypeEvent::Release;
                break;
            case platform::TouchPhase::Cancelled:
                type = TypeEvent::Cancel;
                break;
        }
        // Set in whatever phase the finger is, Ended included, so the mouse does not repeat its
        // release in its last frame either.
        if (touch.fingerId == 0) fingerZero = true;
        Collect(position, type, touch.fingerId, camera);
    }

    // A touch screen moves the mouse with its first finger; while that finger is down the mouse
    // buttons would repeat it.
    if (fingerZero) return;
    // Finger 0 is known to be absent here, so the lookup for id 0 falls through to the mouse
    // position.
    const Vector2 mouse = GetInputPosition(0).xy();
    for (int button = 0; button < platform::Input::kMouseButtonCount; ++button) {
        const int32_t id = kMouseIds[button];
        TypeEvent type;
        // The first test that holds decides, so a button yields a single record per frame; an idle
        // button yields none.
        if (input.MouseWentDown(button)) {
            type = TypeEvent::Press;
        } else if (input.MouseWentUp(button)) {
            type = TypeEvent::Release;
        } else if (input.MouseHeld(button)) {
            const Vector3* last = BackupFor(id);
            type = last != nullptr && WithinDeadZone(Vector3(mouse), *last, deadZone) ? TypeEvent::Stay
                                                                                      : TypeEvent::Drag;
        } else {
            continue;
        }
        Collect(mouse, type, id, camera);
    }
}

void TouchEventManager::Collect(Vector2 position, TypeEvent type, int32_t pointerId,
                                const platform::Camera* camera) {
    const size_t slot = Slot(type);
    auto& list = cachedDatas.lists[slot];
    // The first record of a type fixes that type's place in `order` for the life of the manager.
    // `created` lets each type enter once, which keeps `typeCount` within the array.
    if (!cachedDatas.created[slot]) {
        cachedDatas.created[slot] = true;
        cachedDatas.order[cachedDatas.typeCount++] = type;
        list.reserve(16);
    }
    // The pool grows only when all its records are in use. With three pointers in the first frame
    // it gets three records, and the next frame reuses indices 0 to 2. The lists hold raw
    // pointers, which stay valid when `pool_` reallocates because each record is a separate heap
    // object.
    if (poolUsed_ == pool_.size()) pool_.push_back(std::make_unique<PointerData>());
    PointerData& record = *pool_[poolUsed_++];
    record.Reset(position, type, pointerId);
    if (camera != nullptr) {
        record.Ray = camera->ScreenPointToRay(position);
    } else if (!reportedNoCamera_) {
        // Reported once per manager, not once per pointer per frame.
        reportedNoCamera_ = true;
        platform::log::Error(
            "TouchEventManager: no main camera; pointers get an empty ray and touch nothing");
    }
    list.push_back(&record);
}

// Visits every type ever collected, including those with no record this frame: their empty lists
// set the count back to 0. After a frame with one Press, for example, the next dispatch without a
// press makes IsInputDown false.
bool TouchEventManager::Dispatch() {
    const platform::Ref<TouchEventManager> self(this);
    for (size_t i = 0; i < cachedDatas.typeCount; ++i) {
        const TypeEvent type = cachedDatas.order[i];
        auto& list = cachedDatas.lists[Slot(type)];
        for (size_t k = 0; k < list.size(); ++k) {
            PointerData& data = *list[k];
            switch (type) {
                case TypeEvent::Drag:
                case TypeEvent::Stay:
                    PointerStay(data);
                    break;
                case TypeEvent::Press:
                    PointerDown(data);
                    break;
                case TypeEvent::Release:
                case TypeEvent::Cancel:
                    PointerUp(data);
                    break;
                case TypeEvent::ForcePress:
                    break;
            }
            // `list` and `cachedDatas` belong to the manager, so this test must come before the
            // loop reads them again.
            if (self.IsNull()) return false;  // a handler destroyed the manager
        }
        // Written after the type's records are handled, so a touchable that polls IsInputDown
        // inside OnPress still sees the previous count.
        numInput.count[Slot(type)] = static_cast<int32_t>(list.size());
        numInput.present[Slot(type)] = true;
        list.clear();
    }
    poolUsed_ = 0;  // every list is empty: all records are free again
    // Must follow the handling of the records: the next collection then measures the movement of
    // one frame.
    UpdateLastInputPosition();
    return true;
}

// A press over the user interface is offered to nothing in the scene, yet Dispatch still counts
// it. The 2D and 3D passes are independent: with both in `range`, a press accepted in 2D is still
// cast in 3D.
void TouchEventManager::PointerDown(PointerData& data) {
    if (IsPointerOverUserInterface(data.IdPointer())) return;
    const platform::Ref<TouchEventManager> self(this);

    if (Has(TouchRange::Dimension_2)) {
        platform::RaycastAll2D(data.Ray, hits2D_);
        for (size_t i = 0; i < hits2D_.size(); ++i) {
            const platform::RaycastHit2D& hit = hits2D_[i];
            platform::Collider2D* collider = hit.collider.Get();
            if (collider == nullptr) continue;  // destroyed by a touchable earlier in this press
            if (!triggerTouchable && collider->isTrigger) continue;
            // The 2D hit is widened with z = 0. Both fields are rewritten for each hit, so a
            // touchable that needs them after OnPress has to copy them.
            data.HitPosition = Vector3(hit.point, 0.0f);
            data.HitNormal = Vector3(hit.normal, 0.0f);
            const bool accepted = OfferHit(collider->GetSceneObject(), data, /*rootAccepts=*/true);
            if (self.IsNull()) return;
            if (accepted && !multipleTouch) break;
        }
    }

    if (Has(TouchRange::Dimension_3)) {
        platform::RaycastAll3D(data.Ray, hits3D_);
        for (size_t i = 0; i < hits3D_.size(); ++i) {
            const platform::RaycastHit3D& hit = hits3D_[i];
            platform::Collider3D* collider = hit.collider.Get();
            if (collider == nullptr || !collider->Enabled()) continue;
            if (!triggerTouchable && collider->isTrigger) continue;
            data.HitPosition = hit.point;
            data.HitNormal = hit.normal;
            const bool accepted = OfferHit(collider->GetSceneObject(), data, /*rootAccepts=*/false);
            if (self.IsNull()) return;
            if (accepted && !multipleTouch) break;
        }
    }
}

// Tries the hit object first and climbs one parent at a time until something accepts. With
// `bubbleTouch` and `rootAccepts`, a chain without a willing touchable still returns true, so in
// the 2D pass it stops the press from reaching further hits unless `multipleTouch` is set.
bool TouchEventManager::OfferHit(platform::SceneObject& object, PointerData& data, bool rootAccepts) {
    const platform::Ref<TouchEventManager> self(this);
    platform::Ref<platform::SceneObject> current(&object);
    bool accepted = ProcessTouches(&object, data);
    while (!accepted && !self.IsNull() && bubbleTouch) {
        platform::SceneObject* here = current.Get();
        if (here == nullptr) return false;  // destroyed by its own touchable
        platform::SceneObject* parent = here->Parent();
        if (parent == nullptr) return rootAccepts ? ProcessTouches(nullptr, data) : false;
        current = platform::Ref<platform::SceneObject>(parent);
        accepted = ProcessTouches(parent, data);
    }
    return accepted;
}

bool TouchEventManager::ProcessTouches(platform::SceneObject* object, PointerData& data) {
    if (object == nullptr) return true;
    // The touchables are gathered before any is called, since an OnPress may change the object's
    // component list during the loop.
    touchables_.clear();
    for (size_t i = 0; i < object->ComponentCount(); ++i) {
        platform::Component& component = object->ComponentAt(i);
        if (component.IsLive() && dynamic_cast<ITouchable*>(&component) != nullptr)
            touchables_.emplace_back(&component);
    }
    if (touchables_.empty()) return false;

    const platform::Ref<TouchEventManager> self(this);
    bool called = false;
    // By handle: a touchable may destroy its neighbours, its object, or this manager. The input
    // routine runs inside the frame, so a touchable that destroyed itself is still in memory for
    // the report.
    for (size_t i = 0; i < touchables_.size(); ++i) {
        platform::Component* component = touchables_[i].Get();
        if (component == nullptr) continue;
        auto* touchable = dynamic_cast<ITouchable*>(component);
        // Disabled touchables do not count as called. If all on the object are disabled, the
        // result is false and the press can bubble to the parent.
        if (!touchable->Enabled() || !component->Enabled()) continue;
        // Subscribing comes before OnPress, so the touchable can already remove its own handlers
        // from within OnPress.
        Subscribe(*touchable);
        called = true;
        try {
            touchable->OnPress(data);
        } catch (...) {
            platform::ReportGameCodeError(*component, "OnPress", std::current_exception());
        }
        // True ends the climb in OfferHit; PointerDown then finds the manager gone and returns.
        if (self.IsNull()) return true;
    }
    return called;
}

// The two interfaces are tested separately, so a touchable may join both lists, one or none. Every
// call adds another entry, even for a touchable that is already subscribed.
void TouchEventManager::Subscribe(ITouchable& touchable) {
    if (auto* release = dynamic_cast<ITouchableAndRelease*>(&touchable))
        OnRelease.Add(ReleaseHandler(*release));
    if (auto* drag = dynamic_cast<IDragable*>(&touchable)) OnDrag.Add(DragHandler(*drag));
}

// Unlike ProcessTouches, this does not catch what OnPress throws: the exception reaches the
// caller, with the subscription already made.
void TouchEventManager::RegisterTouch(ITouchable* pTouch, PointerData& data) {
    if (pTouch == nullptr || !pTouch->Enabled()) return;
    Subscribe(*pTouch);
    pTouch->OnPress(data);
}

void TouchEventManager::PointerStay(PointerData& data) { DispatchToHandlers(OnDrag, data); }

void TouchEventManager::PointerUp(PointerData& data) { DispatchToHandlers(OnRelease, data); }

void TouchEventManager::DispatchToHandlers(PointerHandlerList& list, PointerData& data) {
    const auto snapshot = list.Snapshot();  // handlers removed meanwhile are still called
    if (!snapshot) return;
    const platform::Ref<TouchEventManager> self(this);
    for (const PointerHandler& handler : *snapshot) {
        try {
            handler(data);
        } catch (...) {
            // `list` is a member of the manager, so it may be touched only once the manager is
            // known to exist.
            if (self.IsNull()) return;
            list.Remove(handler);  // the offender is dropped; the dispatch goes on
            continue;
        }
        if (self.IsNull()) return;
    }
}

void TouchEventManager::ReleaseAll() { (void)CancelPresses(); }

bool TouchEventManager::CancelPresses() {
    const auto snapshot = OnRelease.Snapshot();
    if (!snapshot) return true;
    // While the manager is being destroyed (its destroy hook calls this) handles to it already
    // read as missing; it stays in memory until the hook ends, so only a live manager checks.
    const bool live = IsLive();
    const platform::Ref<TouchEventManager> self(this);
    cancelRecord_.Reset(Vector2{0.0f, 0.0f}, TypeEvent::Cancel, -1);
    for (const PointerHandler& handler : *snapshot) {
        try {
            handler(cancelRecord_);
        } catch (...) {
            // Not removed here; the next release dispatch drops it if it fails again.
        }
        if (live && self.IsNull()) return false;
    }
    return true;
}

void TouchEventManager::ResetAll() { (void)ResetCounts(); }

// Handlers run before the counts are cleared. A false result means the manager is gone, and
// callers must not write to its members, which is why Pause and Abort set their flag only on true.
bool TouchEventManager::ResetCounts() {
    if (!CancelPresses()) return false;
    for (size_t i = 0; i < cachedDatas.typeCount; ++i) {
        const size_t slot = Slot(cachedDatas.order[i]);
        numInput.count[slot] = 0;
        numInput.present[slot] = true;
    }
    return true;
}

void TouchEventManager::Pause() {
    if (ResetCounts()) paused = true;
}

void TouchEventManager::Resume() { paused = false; }

void TouchEventManager::Abort() {
    if (ResetCounts()) abort = true;
}

void TouchEventManager::UpdateLastInputPosition() {
    const platform::Input& input = CurrentInput();
    for (const platform::Touch& touch : input.Touches())
        StoreBackup(touch.fingerId, Vector3(touch.position));
    const Vector3 mouse(input.MousePosition());
    for (const int32_t id : kMouseIds)
        StoreBackup(id, mouse);
}

// Linear search over the few known ids. The pointer leads into `backupInput`, so it must not be
// kept across a StoreBackup, which may reallocate the vector.
const Vector3* TouchEventManager::BackupFor(int32_t pointerId) const {
    for (const auto& [id, position] : backupInput) {
        if (id == pointerId) return &position;
    }
    return nullptr;
}

void TouchEventManager::StoreBackup(int32_t pointerId, Vector3 position) {
    for (auto& [id, stored] : backupInput) {
        if (id == pointerId) {
            stored = position;
            return;
        }
    }
    backupInput.emplace_back(pointerId, position);
}

// An id without a current touch, the negative mouse ids included, gets the mouse position.
Vector3 TouchEventManager::GetInputPosition(int32_t pointerID) {
    const platform::Input& input = CurrentInput();
    if (const platform::Touch* touch = input.FindTouch(pointerID)) return Vector3(touch->position);
    return Vector3(input.MousePosition());
}

Vector3 TouchEventManager::lastInputOnWorld() const {
    const auto touches = CurrentInput().Touches();
    if (!touches.empty()) {
        if (const Vector3* stored = BackupFor(touches.back().fingerId)) return *stored;
    }
    return GetInputPosition(0);
}

platform::UiEventDispatcher& TouchEventManager::CurrentSystem() const {
    return platform::UiEventDispatcher::Get();
}

bool TouchEventManager::IsPointerOverUserInterface(int32_t pointerId) const {
    return CurrentSystem().IsPointerOverElement(pointerId);
}

// A value outside the enum gives 0 rather than an out-of-range read.
int32_t TouchEventManager::NumInput(TypeEvent type) const {
    const auto slot = static_cast<size_t>(type);
    return slot < numInput.count.size() ? numInput.count[slot] : 0;
}

bool TouchEventManager::IsInputDown() const { return numInput.count[Slot(TypeEvent::Press)] > 0; }
bool TouchEventManager::IsInputDrag() const { return numInput.count[Slot(TypeEvent::Drag)] > 0; }
bool TouchEventManager::IsInputStay() const { return numInput.count[Slot(TypeEvent::Stay)] > 0; }

bool TouchEventManager::IsInputUp() const {
    if (numInput.present[Slot(TypeEvent::Release)]) return numInput.count[Slot(TypeEvent::Release)] > 0;
    return numInput.count[Slot(TypeEvent::Cancel)] > 0;
}

}  // namespace Orvelle::Tools

// Registers the six authored settings; the run-time flags, counts and handler lists are left out.
GW_REFLECT(Orvelle::Tools::TouchEventManager, "Orvelle.Tools.TouchEventManager", platform::Component)
    .Field("triggerTouchable", &Orvelle::Tools::TouchEventManager::triggerTouchable)
    .Field("multipleTouch", &Orvelle::Tools::TouchEventManager::multipleTouch)
    .Field("range", &Orvelle::Tools::TouchEventManager::range)
    .Field("deadZone", &Orvelle::Tools::TouchEventManager::deadZone)
    .Field("bubbleTouch", &Orvelle::Tools::TouchEventManager::bubbleTouch)
    .Field("backFace", &Orvelle::Tools::TouchEventManager::backFace);
