/*
 * Collects scripted input as events and hands the whole batch over at the next Poll. Every public
 * action goes through Queue, so call order is event order. Touch and mouse calls that take a
 * position also remember it at once, so a later call without one can reuse it, even before the
 * first has been polled.
 */
#include "platform/input/scripted_input_backend.h"

namespace platform {

ScriptedInputBackend::ScriptedInputBackend() {
    // Starting room, not a limit: a longer script makes the list grow.
    queued_.reserve(64);
    fingers_.reserve(16);
}

void ScriptedInputBackend::Queue(InputEvent::Kind kind, int32_t code, Vector2 position) {
    queued_.push_back(InputEvent{kind, code, position});
}

Vector2 ScriptedInputBackend::LastFingerPosition(int32_t fingerId) const {
    for (const FingerPosition& f : fingers_) {
        if (f.fingerId == fingerId) return f.position;
    }
    // A finger not seen before has no position to reuse and gets a default Vector2.
    return {};
}

void ScriptedInputBackend::RememberFinger(int32_t fingerId, Vector2 position) {
    for (FingerPosition& f : fingers_) {
        if (f.fingerId == fingerId) {
            f.position = position;
            return;
        }
    }
    // One entry per finger id, kept after the finger lifts, so the list grows with distinct ids
    // and not with the number of touches.
    fingers_.push_back(FingerPosition{fingerId, position});
}

void ScriptedInputBackend::TouchBegin(int32_t fingerId, Vector2 position) {
    RememberFinger(fingerId, position);
    Queue(InputEvent::Kind::TouchBegan, fingerId, position);
}

void ScriptedInputBackend::TouchMove(int32_t fingerId, Vector2 position) {
    RememberFinger(fingerId, position);
    Queue(InputEvent::Kind::TouchMoved, fingerId, position);
}

void ScriptedInputBackend::TouchEnd(int32_t fingerId) { TouchEnd(fingerId, LastFingerPosition(fingerId)); }

void ScriptedInputBackend::TouchEnd(int32_t fingerId, Vector2 position) {
    RememberFinger(fingerId, position);
    Queue(InputEvent::Kind::TouchEnded, fingerId, position);
}

void ScriptedInputBackend::TouchCancel(int32_t fingerId) {
    Queue(InputEvent::Kind::TouchCancelled, fingerId, LastFingerPosition(fingerId));
}

void ScriptedInputBackend::MouseMove(Vector2 position) {
    mouse_ = position;
    // The code is a filler; Input reads only the position of a move.
    Queue(InputEvent::Kind::MouseMoved, 0, position);
}

void ScriptedInputBackend::MouseDown(int button) { Queue(InputEvent::Kind::MouseDown, button, mouse_); }

void ScriptedInputBackend::MouseDown(int button, Vector2 position) {
    mouse_ = position;
    Queue(InputEvent::Kind::MouseDown, button, position);
}

void ScriptedInputBackend::MouseUp(int button) { Queue(InputEvent::Kind::MouseUp, button, mouse_); }

void ScriptedInputBackend::MouseUp(int button, Vector2 position) {
    mouse_ = position;
    Queue(InputEvent::Kind::MouseUp, button, position);
}

void ScriptedInputBackend::KeyDown(KeyCode key) {
    Queue(InputEvent::Kind::KeyDown, static_cast<int32_t>(key), {});
}

void ScriptedInputBackend::KeyUp(KeyCode key) {
    Queue(InputEvent::Kind::KeyUp, static_cast<int32_t>(key), {});
}

void ScriptedInputBackend::KeyPress(KeyCode key) {
    KeyDown(key);
    KeyUp(key);
}

void ScriptedInputBackend::Poll(std::vector<InputEvent>& events) {
    // Appended at the end because the list may already hold events that Input kept from the last
    // frame, which must stay first.
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace platform
