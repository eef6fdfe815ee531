#pragma once
// `Player`: the running instance of a container. It drives its resource (`elements`) through one
// lifecycle, is polled once per frame by the routine host and releases itself when its own
// condition says it is done or when it was aborted.
//
// `Player<>` is the non-generic base that controllers and pools hold; `Player<T>` adds the
// resource of type T. Families derive from `Player<T>` and implement the hooks.
//
// Lifecycle, and when each hook runs:
//   Hold        starts the player: the family starts its resource and sets its lifetime, then
//               calls Player<T>::Hold, which registers the poll with the routine host. Holding a
//               player that is already held does nothing more (it is polled once per frame).
//   each frame  paused and not aborted: nothing. Otherwise Updating; then, when ReleaseCondition
//               holds or the player was aborted: Releasing, the release callbacks (in the order
//               they were added), and the player leaves the routine host. A released player is
//               never polled again.
//   Pause       Pausing, then the pause flag is set (again on a paused player: Pausing again).
//   Resume      Resuming, then the flag is cleared (again on a running player: Resuming again).
//   Abort       sets the abort flag and nothing else: the player releases on its next poll, even
//               while paused.
// A hook that throws is logged and the player releases (play_errors.h).
//
// Ownership. Players live in the std::shared_ptr that made them (std::make_shared); while held,
// the routine host keeps one, so a player runs to its release even when everyone else let go,
// its controller included. Lifetime: seconds left to play; -1 endless; 0 or less done.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/delegate.h"

namespace Orvelle::Tools {

template <class, class>
class Controller;

template <class T = void>
class Player;

template <>
class Player<void> : public std::enable_shared_from_this<Player<void>> {
  public:
    // Called once with the released player.
    using PlayerEvent = platform::MulticastDelegate<void(Player<>&)>;

    PlayerEvent onRelease;     // invoked once, in order of addition, when the player releases
    std::string controllerId;  // id of the container that made it, set by the controller

    Player() = default;
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;
    virtual ~Player() = default;

    // Seconds left to play, by the convention above.
    virtual float Lifetime() const = 0;
    virtual void Abort();
    virtual void Pause();
    virtual void Resume();
    // Starts the player (see the top of this file).
    virtual void Hold() = 0;

    bool IsAborted() const { return abort; }
    bool IsPaused() const { return pause; }

  protected:
    virtual void SetLifetime(float value) = 0;
    // True when the player is done.
    virtual bool ReleaseCondition() = 0;
    // Stops the resource.
    virtual void Releasing() = 0;
    // Every polled frame, before ReleaseCondition.
    virtual void Updating() = 0;
    virtual void Pausing() = 0;
    virtual void Resuming() = 0;

    // The generic Hold: registers the poll with the routine host, once while held. Throws
    // std::logic_error for a player that no std::shared_ptr owns.
    void HoldUpdate();

    float lifetime = 0.0f;  // seconds left, as the family keeps it

  private:
    template <class, class>
    friend class Controller;

    // The pollable action: true to stay registered.
    bool Update();

    bool abort = false;
    bool pause = false;
    bool held_ = false;          // registered with the routine host and not yet released
    uint64_t registration_ = 0;  // the controller's registration number (0: none)
};

template <class T>
class Player : public Player<> {
  public:
    T elements{};  // the resource the player drives

    void Hold() override { HoldUpdate(); }
};

}  // namespace Orvelle::Tools
