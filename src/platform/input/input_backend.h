#pragma once
// Where input comes from. A backend reports what happened since its last poll as an ordered list
// of events; `Input` turns them into the state of one frame. The window backend translates device
// events; `ScriptedInputBackend` replays events queued by tests and the autoplay bot.
//
// Finger ids are small non-negative integers that stay the same while a finger is down (a backend
// whose device hands out large or sparse ids maps them to the lowest free number). Positions are
// screen pixels, origin at the top left, x to the right, y downwards.

#include <cstdint>
#include <vector>

#include "platform/core/vector.h"

namespace platform {

struct InputEvent {
    enum class Kind : uint8_t {
        TouchBegan,      // code: finger id; position
        TouchMoved,      // code: finger id; position
        TouchEnded,      // code: finger id; position
        TouchCancelled,  // code: finger id; position
        MouseMoved,      // position
        MouseDown,       // code: button 0, 1 or 2; position
        MouseUp,         // code: button; position
        KeyDown,         // code: KeyCode value (a repeat while held is ignored)
        KeyUp,           // code: KeyCode value
    };
    Kind kind = Kind::MouseMoved;
    int32_t code = 0;
    Vector2 position;
};

class InputBackend {
  public:
    virtual ~InputBackend() = default;
    // Appends, in order, the events since the last call. Called once per frame, at frame step 1.
    // `events` has room reserved; a backend that appends within it allocates nothing.
    virtual void Poll(std::vector<InputEvent>& events) = 0;
};

}  // namespace platform
