/*
 * Feeds buttons and hittable places to a focus ring, whose taps enter through a backend wrapped
 * around the current one.
 */
#include "keyboard_access.h"

#include "game/spent_hiding_place.h"
#include "platform/input/input.h"

namespace gloamward::app {

KeyboardAccess::KeyboardAccess(float scanSeconds) {
    places_.skip = [](const platform::SceneObject& object) {
        return Orvelle::Gloamward::IsSpentHidingPlace(object);
    };
    ring_.AddSource(buttons_);
    ring_.AddSource(places_);
    ring_.SetScanInterval(scanSeconds);
}

KeyboardAccess::~KeyboardAccess() {
    platform::Input& input = platform::Input::Get();
    // If another backend has been set since, restoring the inner one would throw that one out.
    if (installed_ && input.Backend() == &taps_) input.SetBackend(taps_.Inner());
}

void KeyboardAccess::Install(platform::RenderTarget* frame) {
    platform::Input& input = platform::Input::Get();
    // On a repeated Install, wrapping again would make the backend its own inner one.
    if (input.Backend() != &taps_) {
        taps_.SetInner(input.Backend());
        input.SetBackend(&taps_);
    }
    installed_ = true;
    ring_.Install(frame);
}

}  // namespace gloamward::app
