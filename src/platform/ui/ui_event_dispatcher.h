#pragma once
// `UiEventDispatcher`: brings this frame's pointers to the UI, at the frame's UI events step
// (engine.h). From the touches and the mouse of `Input` it finds, for each pointer, the topmost
// raycast target under it: canvases in drawing order (canvas.h) and, inside a canvas, later in the
// hierarchy on top (a child over its parent, a later sibling over an earlier one). Then it sends
// the elements the pointer events of pointer_receivers.h.
//
// Pointers: each finger by its id (0 and up), and the mouse's left button as pointer -1. The
// mouse is looked at only in frames where no finger 0 is down (a touch screen's first finger
// stands for the mouse); while one is, the mouse holds and hovers nothing. A finger goes onto the elements when it goes down and leaves them when it
// lifts; the mouse hovers.
//
// Walks survive what they call: every receiver is reached through handles checked after each
// call, so a receiver may destroy or deactivate anything (itself, its canvas, another pointer's
// target); what it changes holds for the rest of the step. What a receiver throws is logged with
// its class and object path, and the dispatch goes on.
//
// The dispatcher always exists: the first canvas enabled (or the first asker) registers it with
// the engine. A world reset forgets every pointer. Steady frames allocate nothing.

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/ui/pointer_receivers.h"

namespace platform {

class Canvas;
class Component;
class Input;
class SceneObject;

class UiEventDispatcher final : public FrameService {
  public:
    static UiEventDispatcher& Get();

    // Pixels a pressed pointer moves before a drag begins.
    float dragThreshold = 10.0f;

    // Whether the pointer is over a raycast target of a canvas: a finger id (a finger down this
    // frame, or lifted in it) or any negative id for the mouse. As of this frame's UI events step.
    bool IsPointerOverElement(int32_t pointerId) const;

    // The UI events step.
    void RunStep() override;
    void OnWorldReset() override;

  private:
    UiEventDispatcher();

    static constexpr size_t kMaxPointers = 16;  // fingers, and the mouse in slot 0
    static constexpr size_t kMaxDepth = 32;     // of the hovered path, element to canvas

    struct Hit {
        Ref<SceneObject> element;
        Ref<SceneObject> canvas;  // the canvas's object
    };

    struct PointerState {
        int32_t id = 0;
        bool inUse = false;
        bool seen = false;    // a finger listed this frame
        bool lifted = false;  // its finger went up this frame; the slot is free next frame
        bool overElement = false;
        Vector2 position;
        Vector2 pressPosition;
        Vector2 delta;
        // The hovered path, from the element hit up to its canvas's object.
        std::array<Ref<SceneObject>, kMaxDepth> hovered;
        size_t hoveredCount = 0;
        bool pressed = false;
        bool dragging = false;
        bool dragAtOnce = false;
        Ref<SceneObject> pressTarget;
        Ref<SceneObject> clickTarget;
        Ref<SceneObject> dragTarget;
    };

    // Canvases in drawing order with their rectangles up to date; again once game code ran.
    void PrepareCanvases();
    Hit HitAt(Vector2 point);
    PointerState* FingerState(int32_t fingerId, Vector2 position);
    void ProcessTouches(const Input& input, bool& fingerZero);
    void ProcessMouse(const Input& input);

    // The pointer is at `position` now (or, `goneOff`, no longer on the screen): the elements it
    // leaves get exit, those it comes onto enter.
    void Track(PointerState& pointer, Vector2 position, bool goneOff);
    void Press(PointerState& pointer);
    void Hold(PointerState& pointer);
    void Lift(PointerState& pointer, bool mayClick);

    static PointerEvent EventOf(const PointerState& pointer);
    // The nearest object from `from` up to `top` with an enabled component that `matches`.
    static SceneObject* Nearest(SceneObject* from, const SceneObject* top, bool (*matches)(Component&));
    // Calls `call(receiver)` on every enabled component of `target` implementing R, in component
    // order, as long as `target` lives.
    template <class R, class Call>
    void Send(const Ref<SceneObject>& target, std::string_view hook, Call call);

    std::vector<Canvas*> canvases_;  // valid until game code runs
    uint64_t callsOut_ = 0;          // receiver calls so far
    uint64_t preparedAt_ = UINT64_MAX;
    std::array<PointerState, kMaxPointers> pointers_;
    bool reportedTooMany_ = false;
};

}  // namespace platform
