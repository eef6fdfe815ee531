#pragma once
// The interaction family of the play framework. Playing an `InteractionContainer` fires its
// animation triggers, invokes its event list and fires its selectors; its `InteractionPlayer`
// lives as long as what those selectors started: the longest of the remaining play time of what
// they play on controllers that are not interaction controllers (asked right after the fire) and
// their longest pending delay; endless (-1) as soon as one of those is. An endless interaction
// ends only by Abort, which aborts its selectors (dropping their pending actions and sending
// Abort for their ids). Pausing and resuming the player pause and resume its selectors.
//
// Playing a container while that very container is playing at this controller's object (its
// selectors or events play it again, at once, directly or through other interactions) is refused
// with one log line (firing_guard.h); the refused play makes no player. Likewise a pause or resume
// that comes back to the player it is forwarding from does nothing more.
//
// An `InteractionController` registers itself by its object's name with the interaction
// registry when it is created and leaves it when destroyed (interactable_prefab.h).

#include <memory>
#include <vector>

#include "platform/authoring/event_list.h"
#include "platform/authoring/reflect.h"
#include "play/container.h"
#include "play/controller.h"
#include "play/data_enum_animation.h"
#include "play/player.h"
#include "play/selector.h"

namespace Orvelle::Tools {

class InteractionPlayer : public Player<std::vector<Selector>> {
  public:
    float Lifetime() const override { return loop ? -1.0f : lifetime; }
    // Fires every selector and takes the lifetime they offer, then registers with the host.
    void Hold() override;

  protected:
    // -1 is always taken; another value only above the current one, and never over -1.
    void SetLifetime(float value) override;
    bool ReleaseCondition() override { return !loop && lifetime <= 0.0f; }
    void Releasing() override;
    void Updating() override;
    void Pausing() override;
    void Resuming() override;

  private:
    // Set while Pausing or Resuming forwards to the selectors, cleared however that ends.
    struct Forwarding {
        explicit Forwarding(bool& flag) : flag_(flag) { flag_ = true; }
        ~Forwarding() { flag_ = false; }
        bool& flag_;
    };

    bool loop = false;         // runs without end
    bool forwarding_ = false;  // Pausing or Resuming is sending to the selectors
};

class InteractionContainer : public Container<InteractionPlayer> {
  public:
    using Container::Container;

    std::vector<AnimationTrigger> triggers;  // authored: fired on play
    std::vector<Selector> selectors;         // authored: fired on play, by the player (copies)
    platform::EventList events;              // authored: invoked on play

    // The place is not used but to refuse a play of this container already in progress there.
    std::shared_ptr<InteractionPlayer> Play(platform::SceneObject& obj) override;
};

class InteractionController : public Controller<InteractionContainer, InteractionPlayer> {
    GW_REFLECT_ACCESS;

  protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Orvelle::Tools
