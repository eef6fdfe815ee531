/*
 * Forwards each poll to the inner backend, notes pointer use among the events it added, then
 * appends the queued taps.
 */
#include "platform/input/tap_injecting_backend.h"

namespace platform {
namespace {

bool IsPointerEvent(InputEvent::Kind kind) {
    return kind != InputEvent::Kind::KeyDown && kind != InputEvent::Kind::KeyUp;
}

}  // namespace

TapInjectingBackend::TapInjectingBackend() { queued_.reserve(8); }

void TapInjectingBackend::Tap(Vector2 point) {
    queued_.push_back({InputEvent::Kind::TouchBegan, kFingerId, point});
    queued_.push_back({InputEvent::Kind::TouchEnded, kFingerId, point});
}

bool TapInjectingBackend::TakePointerUse() {
    const bool used = pointerUsed_;
    pointerUsed_ = false;
    return used;
}

void TapInjectingBackend::Poll(std::vector<InputEvent>& events) {
    // Events before this index were held back from an earlier frame, possibly an injected tap's
    // own release, and must not count as new pointer use.
    const size_t before = events.size();
    if (inner_ != nullptr) inner_->Poll(events);
    for (size_t i = before; i < events.size(); ++i) {
        if (IsPointerEvent(events[i].kind)) pointerUsed_ = true;
    }
    // Added after the scan, so injected taps do not count either.
    events.insert(events.end(), queued_.begin(), queued_.end());
    queued_.clear();
}

}  // namespace platform
