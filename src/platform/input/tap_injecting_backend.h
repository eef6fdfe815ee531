#pragma once
// `TapInjectingBackend`: stands in front of the real backend (window, script) and adds taps that
// no finger made: a press and a release of a finger of its own at a screen point. `Input` and
// everything after it cannot tell them from a finger; the keyboard's focus ring taps this way.
//
// It also notes whether the real backend reported a pointer being used (a touch, a mouse button
// or the mouse moving), so that whoever taps for the child can step aside while the child points.
//
// Polling appends within the room the event list has reserved: it allocates nothing.

#include <cstdint>
#include <vector>

#include "platform/core/vector.h"
#include "platform/input/input_backend.h"

namespace platform {

class TapInjectingBackend final : public InputBackend {
  public:
    // The finger id of injected taps: far above what a hand puts down at once, so it never meets
    // a real finger (backends number fingers from 0 up).
    static constexpr int32_t kFingerId = 31;

    TapInjectingBackend();

    // The backend in front of which it stands; not owned (nullptr: only injected taps).
    void SetInner(InputBackend* inner) { inner_ = inner; }
    InputBackend* Inner() const { return inner_; }

    // A press at `point` (screen pixels), reported at the next poll; `Input` keeps the release for
    // the frame after, so the press shows in a frame of its own.
    void Tap(Vector2 point);

    // Whether the inner backend reported a pointer being used since the last call; clears it.
    bool TakePointerUse();

    void Poll(std::vector<InputEvent>& events) override;

  private:
    InputBackend* inner_ = nullptr;
    std::vector<InputEvent> queued_;
    bool pointerUsed_ = false;
};

}  // namespace platform
