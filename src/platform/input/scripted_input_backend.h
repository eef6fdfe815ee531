#pragma once
// An input backend driven by calls instead of a device: tests and the autoplay bot queue what the
// player does, and the next frame's input step receives it, in call order.
//
//   platform::ScriptedInputBackend fingers;
//   platform::Input::Get().SetBackend(&fingers);
//   fingers.TouchBegin(0, {640, 360});  // next frame: finger 0 Began
//   platform::Engine::Get().RunFrame();
//   fingers.TouchEnd(0);                // next frame: finger 0 Ended (where it last was)
//
// Queuing a finger's begin and end before one frame gives a press in that frame and a release in
// the next (see input.h). Positions are screen pixels, y downwards.

#include <cstdint>
#include <vector>

#include "platform/core/vector.h"
#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"

namespace platform {

class ScriptedInputBackend final : public InputBackend {
  public:
    ScriptedInputBackend();

    void TouchBegin(int32_t fingerId, Vector2 position);
    void TouchMove(int32_t fingerId, Vector2 position);
    // Lifts the finger where it last was, or at `position`.
    void TouchEnd(int32_t fingerId);
    void TouchEnd(int32_t fingerId, Vector2 position);
    void TouchCancel(int32_t fingerId);

    void MouseMove(Vector2 position);
    // At the mouse's last position, or after moving it to `position`.
    void MouseDown(int button);
    void MouseDown(int button, Vector2 position);
    void MouseUp(int button);
    void MouseUp(int button, Vector2 position);

    void KeyDown(KeyCode key);
    void KeyUp(KeyCode key);
    // Down and up again: it reads as went-down and went-up in the same frame.
    void KeyPress(KeyCode key);

    // Events queued and not yet polled.
    size_t Pending() const { return queued_.size(); }

    void Poll(std::vector<InputEvent>& events) override;

  private:
    void Queue(InputEvent::Kind kind, int32_t code, Vector2 position);
    Vector2 LastFingerPosition(int32_t fingerId) const;
    void RememberFinger(int32_t fingerId, Vector2 position);

    struct FingerPosition {
        int32_t fingerId;
        Vector2 position;
    };
    std::vector<InputEvent> queued_;
    std::vector<FingerPosition> fingers_;  // last queued position of every finger seen
    Vector2 mouse_;
};

}  // namespace platform
