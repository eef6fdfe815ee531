/*
 * Turns SDL mouse, touch and key events into InputEvents with positions in frame pixels.
 * SetSizes() supplies the scales that Translate() applies, so it must run before positions mean
 * anything and again when a size changes. Touches go through `fingers_`, which gives each finger a
 * small number, and their last positions are kept so that CancelFingers() can end them without an
 * SDL event. Events with no counterpart add nothing to the list.
 */
#include "platform/window/sdl_input_translator.h"

#include <SDL_touch.h>

namespace platform {
namespace {

// Input's buttons are 0 left, 1 right, 2 middle; -1 for the others.
int32_t MouseButton(Uint8 button) {
    switch (button) {
        case SDL_BUTTON_LEFT:
            return 0;
        case SDL_BUTTON_RIGHT:
            return 1;
        case SDL_BUTTON_MIDDLE:
            return 2;
        default:
            // Translate() drops a button with a negative number.
            return -1;
    }
}

}  // namespace

// F11, or either Enter key with Alt held; the mask matches the left and the right Alt.
bool IsFullscreenKey(const SDL_KeyboardEvent& key) {
    const SDL_Keycode sym = key.keysym.sym;
    return sym == SDLK_F11 ||
           ((sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (key.keysym.mod & KMOD_ALT) != 0);
}

// Several SDL keys may share one KeyCode, such as both Enter keys or both Shift keys. A key
// without a counterpart gives None, which Translate() drops.
KeyCode KeyFromSdl(SDL_Keycode key) {
    // Letters, digits and the ASCII control keys share their codes with SDL's.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return static_cast<KeyCode>(key);
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        // Needs F1 to F12 to be consecutive in both sets: SDLK_F3 is 2 past SDLK_F1, so it becomes
        // F1 + 2.
        return static_cast<KeyCode>(static_cast<int32_t>(KeyCode::F1) + (key - SDLK_F1));
    }
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_AC_BACK:
            return KeyCode::Back;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return KeyCode::Shift;
        default:
            return KeyCode::None;
    }
}

void SdlInputTranslator::SetSizes(int windowWidth, int windowHeight, int frameWidth, int frameHeight) {
    // A size of zero would mean a division by zero below, so the previous scales stay in use.
    if (windowWidth <= 0 || windowHeight <= 0 || frameWidth <= 0 || frameHeight <= 0) return;
    frameWidth_ = static_cast<float>(frameWidth);
    frameHeight_ = static_cast<float>(frameHeight);
    // SDL reports the mouse in window units, which can differ from frame pixels. A window 800 wide
    // with a frame 1600 wide gives 2, so a mouse at x 100 lands at 200.
    mouseScaleX_ = frameWidth_ / static_cast<float>(windowWidth);
    mouseScaleY_ = frameHeight_ / static_cast<float>(windowHeight);
}

void SdlInputTranslator::Translate(const SDL_Event& event, std::vector<InputEvent>& events) {
    switch (event.type) {
        case SDL_MOUSEMOTION: {
            // SDL can also report a touch as a mouse; skipping that copy keeps one touch from
            // arriving twice.
            if (event.motion.which == SDL_TOUCH_MOUSEID) return;
            const Vector2 at{static_cast<float>(event.motion.x) * mouseScaleX_,
                             static_cast<float>(event.motion.y) * mouseScaleY_};
            events.push_back(InputEvent{InputEvent::Kind::MouseMoved, 0, at});
            return;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int32_t button = MouseButton(event.button.button);
            if (event.button.which == SDL_TOUCH_MOUSEID || button < 0) return;
            const Vector2 at{static_cast<float>(event.button.x) * mouseScaleX_,
                             static_cast<float>(event.button.y) * mouseScaleY_};
            const auto kind =
                event.type == SDL_MOUSEBUTTONDOWN ? InputEvent::Kind::MouseDown : InputEvent::Kind::MouseUp;
            events.push_back(InputEvent{kind, button, at});
            return;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            TranslateFinger(event.tfinger, event.type, events);
            return;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            // A held key sends repeats, and only its first press counts as KeyDown.
            if (event.key.repeat != 0) return;
            const KeyCode key = KeyFromSdl(event.key.keysym.sym);
            if (key == KeyCode::None) return;
            const auto kind = event.type == SDL_KEYDOWN ? InputEvent::Kind::KeyDown : InputEvent::Kind::KeyUp;
            events.push_back(InputEvent{kind, static_cast<int32_t>(key), {}});
            return;
        }
        default:
            return;
    }
}

void SdlInputTranslator::TranslateFinger(const SDL_TouchFingerEvent& finger, Uint32 type,
                                         std::vector<InputEvent>& events) {
    // The reverse case: a mouse that SDL reports as a touch already arrives as mouse events.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    // Finger positions run from 0 to 1 across the window, so they scale by the frame size alone:
    // 0.5 in a frame 1600 wide is 800.
    const Vector2 at{finger.x * frameWidth_, finger.y * frameHeight_};
    InputEvent::Kind kind = InputEvent::Kind::TouchMoved;
    int32_t id = -1;
    if (type == SDL_FINGERDOWN) {
        kind = InputEvent::Kind::TouchBegan;
        id = fingers_.Press(finger.touchId, finger.fingerId);
    } else if (type == SDL_FINGERMOTION) {
        id = fingers_.Find(finger.touchId, finger.fingerId);
    } else {
        kind = InputEvent::Kind::TouchEnded;
        id = fingers_.Release(finger.touchId, finger.fingerId);
    }
    // A finger that got no number when it went down is ignored in its moves and its release too.
    if (id < 0) return;
    // Kept for CancelFingers(), which has no SDL event to take a position from.
    fingerPositions_[static_cast<size_t>(id)] = at;
    events.push_back(InputEvent{kind, id, at});
}

// Ends every touch that is down, each at its last known position. A later SDL release of such a
// finger finds no number and adds no second ending.
void SdlInputTranslator::CancelFingers(std::vector<InputEvent>& events) {
    for (int32_t id = 0; id < FingerIds::kCapacity; ++id) {
        if (fingers_.IsDown(id)) {
            events.push_back(
                InputEvent{InputEvent::Kind::TouchCancelled, id, fingerPositions_[static_cast<size_t>(id)]});
        }
    }
    // Comes after the loop, because IsDown() reads the slots that this empties.
    fingers_.Clear();
}

}  // namespace platform
