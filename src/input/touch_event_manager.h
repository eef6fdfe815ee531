#pragma once
// `TouchEventManager`: the input loop. Once per frame it turns the touches and mouse buttons into
// `PointerData` records, classifies them (press, drag, stay, release, cancel), casts each press's
// ray into the scene (2D, 3D or both) and offers the press to the touchables on the hit objects,
// and sends drags, stays, releases and cancels to the handlers that accepted presses subscribed.
//
// Timing. The input routine runs on the routine host, not on the manager's object: after the
// frame's updates (frame step 4) it collects; at the end of the frame (step 8) it dispatches. The
// polling answers (IsInput*) describe the last completed dispatch, so during a frame's updates
// they describe the previous frame's pointers.
//
// Dispatch order. Records are dispatched by type, the types in the order they were first ever
// collected, each type's records in collection order. So handlers subscribed by a press are
// reached by the releases of types visited later in the same dispatch.
//
// Records are reused from frame to frame: a record handed to a touchable or handler is valid until
// the next collection (see pointer_data.h). Steady-state collection and dispatch allocate nothing;
// subscribing a handler on a press does (the handler lists are copy-on-write).
//
// Handlers that throw during a drag, stay, release or cancel dispatch are dropped from their list
// (one occurrence) and the dispatch goes on. A touchable whose OnPress throws is logged (class and
// object path, platform::ReportGameCodeError), counts as having been offered the press, and the
// press goes on to the next touchable.
//
// Any handler or touchable may destroy anything, this manager included: the dispatch looks the
// manager up again after every call and ends when it is gone. The manager's own teardown cancels
// the presses (Deinit), reaching the handlers once more; what they destroy then is already being
// destroyed, so nothing recurses.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "input/pointer_data.h"
#include "input/touchable.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/core/vector.h"
#include "platform/physics/physics_queries.h"
#include "platform/ui/ui_event_dispatcher.h"
#include "runtime/mono_singleton.h"

namespace platform {
class Camera;
class SceneObject;
}  // namespace platform

namespace Orvelle::Tools {

class TouchEventManager : public MonoSingleton<TouchEventManager> {
  public:
    using TypeEvent = PointerData::TypeEvent;

    // Which hit passes run: bit 1 the 2D pass, bit 16 the 3D pass.
    enum class TouchRange : int32_t { Dimension_2 = 1, Dimension_3 = 16, Both = 17 };

    TouchEventManager();

    // Release handlers: called with every Release and Cancel record.
    PointerHandlerList OnRelease;
    // Drag handlers: called with every Drag and Stay record.
    PointerHandlerList OnDrag;

    // Authored settings.
    bool triggerTouchable = false;  // false: trigger-only colliders are skipped by the hit passes
    bool multipleTouch = false;     // true: a press goes on to every hit along the ray
    TouchRange range = TouchRange::Dimension_2;
    float deadZone = 20.0f;  // screen pixels a pointer may move per frame and still Stay
    bool bubbleTouch =
        false;  // true: a hit object without an accepting touchable passes the press to its parents
    bool backFace = false;  // applied once, when the routine starts, to QueriesHitBackfaces

    // Starts the input routine on the routine host unless one is running (called on enable).
    void Launch();
    // The input routine. Started while one runs, it ends on its first step.
    platform::Routine RunTouchManager();

    // ResetAll, then suspends dispatch.
    void Pause();
    void Resume();
    // ResetAll, then the routine stops after its next collection and dispatch.
    void Abort();
    // ReleaseAll, then counts 0 for every type ever collected (collected records stay).
    void ResetAll();
    // When release handlers exist, calls each once with a Cancel record of pointer id -1 at (0, 0).
    // A handler that throws is skipped, not removed.
    void ReleaseAll();
    // Offers a press to one touchable directly (its component-enabled state is not consulted).
    void RegisterTouch(ITouchable* pTouch, PointerData& data);

    // The screen position (x, y, 0) of the current touch of `pointerID`, else of the mouse.
    static platform::Vector3 GetInputPosition(int32_t pointerID);
    // The last stored position of the last current touch, else GetInputPosition(0). Screen pixels.
    platform::Vector3 lastInputOnWorld() const;
    // The user-interface layer's event dispatcher (it always exists).
    platform::UiEventDispatcher& CurrentSystem() const;

    bool IsInputDown() const;
    bool IsInputDrag() const;
    bool IsInputStay() const;
    bool IsInputDragOrStay() const { return IsInputDrag() || IsInputStay(); }
    bool IsInputUp() const;
    // The count of `type` in the last dispatch (0 when never counted).
    int32_t NumInput(TypeEvent type) const;

    bool IsStarted() const { return started; }
    bool IsPaused() const { return paused; }

  protected:
    void OnEnable() override;
    // Abort: a duplicate manager, and a destroyed one, stop their routine.
    void Deinit() override;

  private:
    static platform::Routine RunInput(platform::Ref<TouchEventManager> self);

    void UpdateInputsData();
    void UpdateLastInputPosition();
    void Collect(platform::Vector2 position, TypeEvent type, int32_t pointerId,
                 const platform::Camera* camera);
    // Dispatches every collected list; false when the manager was destroyed by a handler.
    bool Dispatch();
    void PointerDown(PointerData& data);
    void PointerStay(PointerData& data);
    void PointerUp(PointerData& data);
    void DispatchToHandlers(PointerHandlerList& list, PointerData& data);
    // Offers the press to the touchables of `object` (nullptr: nothing left to bubble to, accepted).
    bool ProcessTouches(platform::SceneObject* object, PointerData& data);
    // Offers the press to the hit object and, with bubbleTouch, its parents. `rootAccepts`: whether
    // running out of parents counts as accepted (2D) or not (3D).
    bool OfferHit(platform::SceneObject& object, PointerData& data, bool rootAccepts);
    void Subscribe(ITouchable& touchable);
    // ReleaseAll and ResetAll; false when a handler destroyed the manager meanwhile.
    bool CancelPresses();
    bool ResetCounts();
    bool IsPointerOverUserInterface(int32_t pointerId) const;
    bool Has(TouchRange pass) const {
        return (static_cast<int32_t>(range) & static_cast<int32_t>(pass)) != 0;
    }
    const platform::Vector3* BackupFor(int32_t pointerId) const;
    void StoreBackup(int32_t pointerId, platform::Vector3 position);

    // Last known screen position of each pointer id; entries are never removed.
    std::vector<std::pair<int32_t, platform::Vector3>> backupInput;
    bool started = false;
    bool paused = false;
    bool abort = false;

    // Records of each type in the last dispatch; `present` once a type was counted.
    struct Counts {
        std::array<int32_t, PointerData::kTypeEventCount> count{};
        std::array<bool, PointerData::kTypeEventCount> present{};
    };
    Counts numInput;

    // This frame's records by type. A type's list exists from its first collection on, and the
    // types are visited in that order.
    struct Collected {
        std::array<std::vector<PointerData*>, PointerData::kTypeEventCount> lists;
        std::array<bool, PointerData::kTypeEventCount> created{};
        std::array<TypeEvent, PointerData::kTypeEventCount> order{};
        size_t typeCount = 0;
    };
    Collected cachedDatas;

    std::vector<std::unique_ptr<PointerData>> pool_;  // records, reused; stable addresses
    size_t poolUsed_ = 0;
    PointerData cancelRecord_;
    std::vector<platform::RaycastHit2D> hits2D_;
    std::vector<platform::RaycastHit3D> hits3D_;
    std::vector<platform::Ref<platform::Component>> touchables_;
    bool reportedNoCamera_ = false;
};

}  // namespace Orvelle::Tools
