/*
 * Carries a player from hold to release on one poll per frame. HoldUpdate registers Update with
 * the routine host, and held_ keeps a second registration out. Update reads the flags left by
 * Abort, Pause and Resume, and its false answer ends the registration.
 */
#include "play/player.h"

#include <stdexcept>
#include <typeinfo>

#include "platform/core/class_name.h"
#include "play/play_errors.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {

void Player<>::Abort() { abort = true; }

void Player<>::Pause() {
    Pausing();
    pause = true;
}

void Player<>::Resume() {
    Resuming();
    pause = false;
}

void Player<>::HoldUpdate() {
    if (held_) return;
    std::shared_ptr<Player<>> self = weak_from_this().lock();
    if (!self) {
        throw std::logic_error("a player is held through the std::shared_ptr that owns it: make " +
                               platform::CppClassName(typeid(*this)) + " with std::make_shared");
    }
    held_ = true;
    // The routine host's entry owns the player until the poll answers false.
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::From([self] { return self->Update(); }));
}

bool Player<>::Update() {
    if (pause && !abort) return true;
    bool done = false;
    // Tells the shared catch which of the two hooks threw.
    const char* hook = "Updating";
    try {
        Updating();
        hook = "ReleaseCondition";
        done = ReleaseCondition();
    } catch (...) {
        ReportPlayError(typeid(*this), controllerId, hook, std::current_exception());
        done = true;
    }
    if (!done && !abort) return true;
    try {
        Releasing();
    } catch (...) {
        ReportPlayError(typeid(*this), controllerId, "Releasing", std::current_exception());
    }
    // Cleared before the callbacks run, so one that holds the player again gets a new registration
    // while this one ends.
    held_ = false;
    InvokeReleaseCallbacks(onRelease, typeid(*this), controllerId, *this);
    return false;
}

}  // namespace Orvelle::Tools
