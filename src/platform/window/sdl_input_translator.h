#pragma once
// `SdlInputTranslator`: the window's input events from SDL as the engine's InputEvents
// (input_backend.h). Part of the window backend; only the window library and its tests see SDL.
//
// Positions are the frame's pixels, the ones cameras and the UI work in. On a high-density
// display the window's coordinates (SDL's mouse positions) are fewer than the frame's pixels (the
// drawable size), so mouse positions are scaled by frame size / window size on each axis; touch
// positions come normalised to 0..1 and are scaled by the frame's size.
//
// What is dropped: mouse events that SDL makes up from touches and touches made up from the mouse
// (one tap is one pointer), mouse buttons other than left, right and middle, key repeats, keys
// without a KeyCode, and fingers beyond FingerIds::kCapacity. The escape key and the back key of
// phones are KeyCode::Escape and KeyCode::Back, which Input reads as the "Cancel" button.

#include <SDL_events.h>

#include <array>
#include <vector>

#include "platform/input/input_backend.h"
#include "platform/input/key_code.h"
#include "platform/window/finger_ids.h"

namespace platform {

class SdlInputTranslator {
  public:
    // The window's size in its own coordinates and the frame's in pixels (both positive).
    void SetSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight);

    // Appends what `event` means as input, if anything; allocates nothing while `events` has room.
    void Translate(const SDL_Event& event, std::vector<InputEvent>& events);

    // Appends a cancel for every finger that is down, where it last was, and forgets them: the
    // window lost its touches (focus gone, the app sent to the background).
    void CancelFingers(std::vector<InputEvent>& events);

  private:
    void TranslateFinger(const SDL_TouchFingerEvent& finger, Uint32 type, std::vector<InputEvent>& events);

    float mouseScaleX_ = 1.0f;
    float mouseScaleY_ = 1.0f;
    float frameWidth_ = 1.0f;
    float frameHeight_ = 1.0f;
    FingerIds fingers_;
    std::array<Vector2, FingerIds::kCapacity> fingerPositions_{};  // by finger number
};

// F11, or Enter with Alt held: the keys that switch the window between fullscreen and a window.
// The window keeps them (and their releases) from the game.
bool IsFullscreenKey(const SDL_KeyboardEvent& key);

// The engine's key for an SDL key, or KeyCode::None.
KeyCode KeyFromSdl(SDL_Keycode key);

}  // namespace platform
