#pragma once
// `GameSignals`: the moments of play that the game tells observers outside it (the app's events
// file and its autoplay bot). The game raises them where they happen and never depends on who
// listens: a signal without observers costs nothing, and an observer that throws is logged and
// changes nothing (the other observers still hear it, the game goes on as it would have).
//
// Observers receive the game's own objects for the length of the call only; they read them and
// must not change the game. The lists are class-wide and outlive world resets: an observer
// unsubscribes itself before it goes.

#include <cstddef>
#include <exception>
#include <string>

#include "platform/core/delegate.h"
#include "platform/core/log.h"

namespace Orvelle::Gloamward {

class LevelManager;
class ObjectGhost;

template <class... A>
class GameSignal {
  public:
    using Handler = platform::Delegate<void(A...)>;

    explicit GameSignal(const char* name) : name_(name) {}

    void Subscribe(const Handler& handler) { observers_.Add(handler); }
    void Unsubscribe(const Handler& handler) { observers_.Remove(handler); }
    // Subscribes (or, with `subscribe` false, unsubscribes) `Method` of `target`, so that an
    // observer names each of its handlers once for both.
    template <auto Method, class T>
    void Listen(T* target, bool subscribe) {
        const Handler handler = Handler::template Bind<Method>(target);
        if (subscribe) {
            Subscribe(handler);
        } else {
            Unsubscribe(handler);
        }
    }

    // Tells every observer subscribed when the raise began, in order.
    void Raise(A... args) const noexcept {
        const auto observers = observers_.Snapshot();
        if (!observers) return;
        for (const Handler& observer : *observers) {
            try {
                observer(args...);
            } catch (const std::exception& e) {
                platform::log::Error(std::string("An observer of ") + name_ + " threw: " + e.what());
            } catch (...) {
                platform::log::Error(std::string("An observer of ") + name_ + " threw");
            }
        }
    }

  private:
    const char* name_;
    platform::MulticastDelegate<void(A...)> observers_;
};

struct GameSignals {
    // The level manager received its level (InitLevel is done).
    static inline GameSignal<LevelManager&> levelStarted{"levelStarted"};
    // The level's ghosts were made and placed in its hiding places (the first dispatch).
    static inline GameSignal<LevelManager&> ghostsDispatched{"ghostsDispatched"};
    // A hiding place was selected: it is `triggered` and its ghost is about to show.
    static inline GameSignal<ObjectGhost&> selected{"selected"};
    // The two ghosts of a pair were compared, both having shown: `won` when they are of one kind.
    static inline GameSignal<ObjectGhost& /*first*/, ObjectGhost& /*second*/, bool /*won*/> pairCompared{
        "pairCompared"};
    // A won pair was counted: the level manager's WinGhost and Percentage have grown.
    static inline GameSignal<LevelManager&> pairCounted{"pairCounted"};
    // Progression step `step` (an index into the manager's `progression`) is about to fire.
    static inline GameSignal<LevelManager&, std::size_t /*step*/> progressionStepFired{
        "progressionStepFired"};
    // The game's closing scene was reached: full-game mode is over.
    static inline GameSignal<> gameEnded{"gameEnded"};
};

}  // namespace Orvelle::Gloamward
