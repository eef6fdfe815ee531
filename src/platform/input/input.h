#pragma once
// This frame's input: touches, mouse buttons and position, keys and the "Cancel" virtual button.
//
// `BeginFrame()` (frame step 1) pulls the events the backend reports since the last frame and
// turns them into the state that every query below answers for the whole frame. Screen positions
// are pixels with the origin at the top left, x to the right and y downwards.
//
// Touches: one entry per finger that is down, or that went up in this frame, in the order the
// fingers went down. A finger that went down in the frame is `Began`; one that moved `Moved`, one
// that did not `Stationary`; one lifted `Ended` (or `Cancelled` when the device took it away). An
// ended or cancelled entry is gone the next frame.
//
// Nothing is lost when things happen fast: a pointer whose events in one frame would hide each
// other (a finger or a mouse button going down and up again before the frame) keeps its later
// events for the next frame, so a quick tap reads as a press in one frame and a release in the
// next. Key presses are not held back: a key that went down and up in one frame reads as both.
//
// Steady state allocates nothing: the event and touch lists have room reserved.

#include <array>
#include <bitset>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/vector.h"
#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"

namespace platform {

enum class TouchPhase : uint8_t { Began, Moved, Stationary, Ended, Cancelled };

struct Touch {
    int32_t fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;  // screen pixels
};

class Input {
  public:
    // The world's input. The first call registers it with the engine at frame step 1
    // (BeginFrame) and for world resets (Reset).
    static Input& Get();

    static constexpr int kMouseButtonCount = 3;  // 0 left, 1 right, 2 middle
    // The virtual button that the escape key and the back key press.
    static constexpr std::string_view kCancelButton = "Cancel";

    Input();

    // The backend polled by BeginFrame; not owned, and must outlive its use (nullptr: no input).
    void SetBackend(InputBackend* backend) { backend_ = backend; }
    InputBackend* Backend() const { return backend_; }

    // Frame step 1: ends the last frame's transitions and applies the backend's new events.
    void BeginFrame();
    // Forgets all state and held-back events and detaches the backend (world reset).
    void Reset();

    // Touches, valid until the next BeginFrame.
    std::span<const Touch> Touches() const { return touches_; }
    // The touch of `fingerId`, or nullptr.
    const Touch* FindTouch(int32_t fingerId) const;

    Vector2 MousePosition() const { return mousePosition_; }
    // Buttons outside 0..2 are never down.
    bool MouseWentDown(int button) const;
    bool MouseWentUp(int button) const;
    bool MouseHeld(int button) const;

    bool KeyWentDown(KeyCode key) const { return Test(keyDown_, key); }
    bool KeyWentUp(KeyCode key) const { return Test(keyUp_, key); }
    bool KeyHeld(KeyCode key) const { return Test(keyHeld_, key); }
    // By name (see key_code.h). An unknown name is never down (and is reported once in the log).
    bool KeyWentDown(std::string_view name) const { return KeyWentDown(NamedKey(name)); }
    bool KeyWentUp(std::string_view name) const { return KeyWentUp(NamedKey(name)); }
    bool KeyHeld(std::string_view name) const { return KeyHeld(NamedKey(name)); }

    // Virtual buttons by name; the only one is "Cancel" (escape or back key). An unknown name is
    // never down (and is reported once in the log).
    bool ButtonWentDown(std::string_view name) const;
    bool ButtonWentUp(std::string_view name) const;
    bool ButtonHeld(std::string_view name) const;

    // Clears what went down or up this frame (keys, virtual buttons, mouse buttons) for the rest
    // of the frame, so later readers see nothing pressed: a reader that handled a press consumes
    // it. Held state, positions and touches stay.
    void ConsumeFrame();

  private:
    using KeyBits = std::bitset<kKeyCodeLimit>;
    static bool Test(const KeyBits& bits, KeyCode key);
    static KeyCode NamedKey(std::string_view name);
    bool IsCancelButton(std::string_view name) const;

    void EndLastFrame();
    // Applies one event; false when it must wait for the next frame.
    bool Apply(const InputEvent& event);
    bool ApplyTouch(const InputEvent& event);
    bool ApplyMouse(const InputEvent& event);
    void ApplyKey(const InputEvent& event);
    Touch* FindTouchMutable(int32_t fingerId);
    bool IsFingerHeldBack(int32_t fingerId) const;

    struct Service final : FrameService {
        explicit Service(Input& owner) : input(owner) {}
        void RunStep() override { input.BeginFrame(); }
        void OnWorldReset() override { input.Reset(); }
        Input& input;
    };

    InputBackend* backend_ = nullptr;
    std::vector<InputEvent> events_;    // this frame's events, held-back ones first
    std::vector<InputEvent> heldBack_;  // events kept for the next frame
    std::vector<int32_t> heldBackFingers_;
    bool mouseHeldBack_ = false;

    std::vector<Touch> touches_;
    Vector2 mousePosition_;
    std::array<bool, kMouseButtonCount> mouseDown_{};
    std::array<bool, kMouseButtonCount> mouseUp_{};
    std::array<bool, kMouseButtonCount> mouseHeld_{};
    KeyBits keyDown_;
    KeyBits keyUp_;
    KeyBits keyHeld_;
};

}  // namespace platform
