#pragma once
// `EmitterContainer`: a container that is itself the running thing (a sound emitter's sound). It
// has the player's lifecycle (player.h) with one difference: a paused emitter container ignores
// Abort until it is resumed, where a paused player releases on its next poll.
//
// Ownership is the player's: made with std::make_shared, kept by the routine host while held.
// Its release callbacks receive its `id` and `elements`.

#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/core/class_name.h"
#include "platform/core/delegate.h"
#include "play/play_errors.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {

template <class T>
class EmitterContainer : public std::enable_shared_from_this<EmitterContainer<T>> {
  public:
    // Called once with the released container's id and resource.
    using ContainerEvent = platform::MulticastDelegate<void(const std::string&, T&)>;

    T elements{};              // the resource it drives
    std::string id;            // passed back on release
    ContainerEvent onRelease;  // invoked once, in order of addition, on release

    EmitterContainer() = default;
    EmitterContainer(const EmitterContainer&) = delete;
    EmitterContainer& operator=(const EmitterContainer&) = delete;
    virtual ~EmitterContainer() = default;

    virtual void Abort() { abort = true; }
    virtual void Pause() {
        Pausing();
        pause = true;
    }
    virtual void Resume() {
        Resuming();
        pause = false;
    }
    // Registers the poll with the routine host, once while held. Throws std::logic_error for a
    // container that no std::shared_ptr owns.
    virtual void Hold();

    bool IsAborted() const { return abort; }
    bool IsPaused() const { return pause; }

  protected:
    virtual bool ReleaseCondition() = 0;
    virtual void Releasing() = 0;
    virtual void Updating() = 0;
    virtual void Pausing() = 0;
    virtual void Resuming() = 0;

  private:
    // The pollable action: true to stay registered.
    bool Update();

    bool abort = false;
    bool pause = false;
    bool held_ = false;  // registered with the routine host and not yet released
};

template <class T>
void EmitterContainer<T>::Hold() {
    if (held_) return;
    std::shared_ptr<EmitterContainer> self = this->weak_from_this().lock();
    if (!self) {
        throw std::logic_error(
            "an emitter container is held through the std::shared_ptr that owns it: make " +
            platform::CppClassName(typeid(*this)) + " with std::make_shared");
    }
    held_ = true;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::From([self] { return self->Update(); }));
}

template <class T>
bool EmitterContainer<T>::Update() {
    if (pause) return true;  // aborted or not: it waits for Resume
    bool done = false;
    const char* hook = "Updating";
    try {
        Updating();
        hook = "ReleaseCondition";
        done = ReleaseCondition();
    } catch (...) {
        ReportPlayError(typeid(*this), id, hook, std::current_exception());
        done = true;
    }
    if (!done && !abort) return true;
    try {
        Releasing();
    } catch (...) {
        ReportPlayError(typeid(*this), id, "Releasing", std::current_exception());
    }
    held_ = false;
    InvokeReleaseCallbacks(onRelease, typeid(*this), id, id, elements);
    return false;
}

}  // namespace Orvelle::Tools
