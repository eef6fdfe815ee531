/*
 * Merges two optional backends into one event list, window first, and unhooks the attached backend
 * on destruction.
 */
#include "input_sources.h"

#include "platform/input/input.h"

namespace gloamward::app {

InputSources::~InputSources() {
    platform::Input& input = platform::Input::Get();
    // A backend that someone else has set since then is left in place.
    if (attached_ != nullptr && input.Backend() == attached_) input.SetBackend(nullptr);
}

void InputSources::Attach(platform::InputBackend& backend) {
    attached_ = &backend;
    platform::Input::Get().SetBackend(&backend);
}

void InputSources::Poll(std::vector<platform::InputEvent>& events) {
    if (window_ != nullptr) window_->Poll(events);
    if (driver_ != nullptr) driver_->Poll(events);
}

}  // namespace gloamward::app
