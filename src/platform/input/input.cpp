/*
 * Turns the backend's ordered events into state that holds still for a frame. BeginFrame retires
 * the last frame's transitions, then replays the held-back events ahead of the newly polled ones
 * through Apply, which routes each to the touch, mouse or key handler. A handler that refuses an
 * event puts it in heldBack_ and blocks that finger, or the whole mouse, until the next frame, so
 * the order within a pointer survives. The queries only read the resulting state, and ConsumeFrame
 * can blank its transitions early.
 */
#include "platform/input/input.h"

#include <algorithm>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {
namespace {

constexpr size_t kEventRoom = 256;
constexpr size_t kTouchRoom = 16;

// Reading input happens every frame; a bad name in content must not flood the log.
void ReportUnknownNameOnce(std::string_view what, std::string_view name) {
    // One flag serves both kinds of name: after an unknown key name is logged, an unknown virtual
    // button name stays silent too.
    static bool reported = false;
    if (reported) return;
    reported = true;
    log::Warning(std::string("Unknown ") + std::string(what) + " name \"" + std::string(name) +
                 "\"; it never reads as pressed (further unknown names are not reported)");
}

bool IsFingerEvent(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::TouchBegan || kind == InputEvent::Kind::TouchMoved ||
           kind == InputEvent::Kind::TouchEnded || kind == InputEvent::Kind::TouchCancelled;
}

// A kind that is neither finger nor mouse goes to ApplyKey, so a new pointer kind must be added to
// one of these two tests.
bool IsMouseEvent(InputEvent::Kind kind) {
    return kind == InputEvent::Kind::MouseMoved || kind == InputEvent::Kind::MouseDown ||
           kind == InputEvent::Kind::MouseUp;
}

}  // namespace

Input& Input::Get() {
    static Input input;
    // Holds a reference to `input`, so it has to be declared after it: statics of a function are
    // built in order and destroyed in reverse.
    static Service service(input);
    // A static's initializer runs once, so later calls of Get do not register the service again.
    static const bool registered = [] {
        Engine::Get().AddService(FrameStep::OutsideWorld, service, ServiceLifetime::Permanent);
        return true;
    }();
    (void)registered;
    return input;
}

Input::Input() {
    // Both event buffers get the same room because BeginFrame swaps them.
    events_.reserve(kEventRoom);
    heldBack_.reserve(kEventRoom);
    heldBackFingers_.reserve(kTouchRoom);
    touches_.reserve(kTouchRoom);
}

void Input::BeginFrame() {
    // Must come before any event is applied: a touch still marked Ended, or a mouse button still
    // marked as changed, would make this frame's events wait for no reason.
    EndLastFrame();

    // Held-back events come first, then what the backend reports now. Swapping keeps both
    // buffers' room.
    events_.swap(heldBack_);
    heldBack_.clear();
    heldBackFingers_.clear();
    mouseHeldBack_ = false;
    // Poll appends, which keeps the held-back events in front. Without a backend those are still
    // applied.
    if (backend_ != nullptr) backend_->Poll(events_);

    for (const InputEvent& event : events_) {
        // Example: begin, end, begin, end of one finger in a single poll take four frames. The
        // first shows Began and holds three events; the second shows Ended and holds two; the
        // third shows Began again, the fourth Ended.
        if (!Apply(event)) heldBack_.push_back(event);
    }
    events_.clear();
}

void Input::EndLastFrame() {
    std::erase_if(touches_, [](const Touch& t) {
        return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Cancelled;
    });
    // Began and Moved last one frame. Back at Stationary, a touch can become Moved or be ended by
    // this frame's events.
    for (Touch& t : touches_)
        t.phase = TouchPhase::Stationary;
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keyDown_.reset();
    keyUp_.reset();
}

void Input::Reset() {
    backend_ = nullptr;
    events_.clear();
    heldBack_.clear();
    heldBackFingers_.clear();
    mouseHeldBack_ = false;
    touches_.clear();
    mousePosition_ = {};
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    mouseHeld_.fill(false);
    keyDown_.reset();
    keyUp_.reset();
    keyHeld_.reset();
}

bool Input::Apply(const InputEvent& event) {
    if (IsFingerEvent(event.kind)) {
        // Once one event of a finger waits, every later event of that finger waits too.
        if (IsFingerHeldBack(event.code)) return false;
        if (ApplyTouch(event)) return true;
        heldBackFingers_.push_back(event.code);
        return false;
    }
    if (IsMouseEvent(event.kind)) {
        if (mouseHeldBack_) return false;
        if (ApplyMouse(event)) return true;
        // Moves and the other buttons wait as well, so the position does not run ahead of a click
        // that is still held back.
        mouseHeldBack_ = true;
        return false;
    }
    // Keys need no waiting: down and up have separate bits, so one does not hide the other.
    ApplyKey(event);
    return true;
}

bool Input::ApplyTouch(const InputEvent& event) {
    Touch* touch = FindTouchMutable(event.code);
    const bool endedThisFrame =
        touch != nullptr && (touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Cancelled);
    switch (event.kind) {
        case InputEvent::Kind::TouchBegan:
            if (touch == nullptr) {
                touches_.push_back(Touch{event.code, TouchPhase::Began, event.position});
            } else if (endedThisFrame) {
                return false;  // the finger comes down again: next frame
            } else {
                // The phase stays as it is, so a jump in position here does not read as Moved.
                touch->position = event.position;  // a repeated begin of a finger that is down
            }
            return true;
        case InputEvent::Kind::TouchMoved:
            if (touch == nullptr || endedThisFrame) return true;  // nothing to move
            // A finger that went down this frame stays Began while it moves and only takes the new
            // position, so the press is not hidden.
            if (touch->phase == TouchPhase::Stationary && !(touch->position == event.position)) {
                touch->phase = TouchPhase::Moved;
            }
            touch->position = event.position;
            return true;
        case InputEvent::Kind::TouchEnded:
        case InputEvent::Kind::TouchCancelled:
            if (touch == nullptr || endedThisFrame) return true;
            if (touch->phase == TouchPhase::Began) return false;  // lifted next frame, so the press shows
            touch->phase =
                event.kind == InputEvent::Kind::TouchEnded ? TouchPhase::Ended : TouchPhase::Cancelled;
            touch->position = event.position;
            return true;
        default:
            return true;
    }
}

bool Input::ApplyMouse(const InputEvent& event) {
    if (event.kind == InputEvent::Kind::MouseMoved) {
        mousePosition_ = event.position;
        return true;
    }
    // Answering true drops the event; false would hold back the whole mouse for a button without
    // state.
    if (event.code < 0 || event.code >= kMouseButtonCount) return true;  // a button we do not track
    const auto b = static_cast<size_t>(event.code);
    // Tested before the position is written, so a waiting click does not move the mouse early.
    if (mouseDown_[b] || mouseUp_[b]) return false;  // a second change of the button: next frame
    const bool down = event.kind == InputEvent::Kind::MouseDown;
    mousePosition_ = event.position;
    if (mouseHeld_[b] == down) return true;  // no change
    mouseHeld_[b] = down;
    (down ? mouseDown_ : mouseUp_)[b] = true;
    return true;
}

void Input::ApplyKey(const InputEvent& event) {
    // Code 0 is KeyCode::None, and the bitsets end at kKeyCodeLimit - 1; their operator[] does no
    // range check.
    if (event.code <= 0 || event.code >= kKeyCodeLimit) return;
    const auto k = static_cast<size_t>(event.code);
    if (event.kind == InputEvent::Kind::KeyDown) {
        if (keyHeld_[k]) return;  // auto-repeat
        keyHeld_[k] = true;
        keyDown_[k] = true;
    } else if (event.kind == InputEvent::Kind::KeyUp) {
        // A release without a known press is ignored, as when Reset cleared the held state while
        // the key was down.
        if (!keyHeld_[k]) return;
        keyHeld_[k] = false;
        keyUp_[k] = true;
    }
}

// The pointer is good only until touches_ grows or shrinks; ApplyTouch does not use it after its
// push_back.
Touch* Input::FindTouchMutable(int32_t fingerId) {
    for (Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

const Touch* Input::FindTouch(int32_t fingerId) const {
    for (const Touch& t : touches_) {
        if (t.fingerId == fingerId) return &t;
    }
    return nullptr;
}

bool Input::IsFingerHeldBack(int32_t fingerId) const {
    return std::find(heldBackFingers_.begin(), heldBackFingers_.end(), fingerId) != heldBackFingers_.end();
}

bool Input::MouseWentDown(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouseDown_[static_cast<size_t>(button)];
}

bool Input::MouseWentUp(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouseUp_[static_cast<size_t>(button)];
}

bool Input::MouseHeld(int button) const {
    return button >= 0 && button < kMouseButtonCount && mouseHeld_[static_cast<size_t>(button)];
}

// None fails the range test, which is how an unknown name from NamedKey ends up reading as not
// pressed.
bool Input::Test(const KeyBits& bits, KeyCode key) {
    const auto code = static_cast<int32_t>(key);
    return code > 0 && code < kKeyCodeLimit && bits[static_cast<size_t>(code)];
}

KeyCode Input::NamedKey(std::string_view name) {
    const KeyCode key = KeyFromName(name);
    if (key == KeyCode::None) ReportUnknownNameOnce("key", name);
    return key;
}

bool Input::IsCancelButton(std::string_view name) const {
    if (name == kCancelButton) return true;
    ReportUnknownNameOnce("virtual button", name);
    return false;
}

bool Input::ButtonWentDown(std::string_view name) const {
    return IsCancelButton(name) && (KeyWentDown(KeyCode::Escape) || KeyWentDown(KeyCode::Back));
}

bool Input::ButtonHeld(std::string_view name) const {
    return IsCancelButton(name) && (KeyHeld(KeyCode::Escape) || KeyHeld(KeyCode::Back));
}

bool Input::ButtonWentUp(std::string_view name) const {
    // Two keys drive one button, so it goes up only when neither is held: releasing escape while
    // back is still down does not count.
    return IsCancelButton(name) && (KeyWentUp(KeyCode::Escape) || KeyWentUp(KeyCode::Back)) &&
           !ButtonHeld(name);
}

// Held-back events are left alone, so the release of a quick click still arrives next frame after
// its press was consumed.
void Input::ConsumeFrame() {
    mouseDown_.fill(false);
    mouseUp_.fill(false);
    keyDown_.reset();
    keyUp_.reset();
}

}  // namespace platform
