#pragma once
// `CinematicStarter<Element, Fire>`: what both cinematic starters share, `CinematicTrigger` (trigger
// selections) and `CinematicEvent` (selectors). A starter fires its `onAwake` list on its first
// frame, or, with `Transition`, every time the transition screen reaches `stateTransition` while
// the starter lives (not only once).
//
// The screen it subscribes to is the transition instance of its first frame, held by handle: its
// destroy hook unsubscribes from that one and never makes a screen. The firings run game code that
// may destroy the starter: the walk stops once it is gone.

#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/core/ref.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward::cinematics {

// When a starter fires.
enum class LaunchType : int32_t { Awake = 0, Transition = 1 };

template <class Element, void (Element::*Fire)()>
class CinematicStarter : public platform::Component {
  public:
    using TransitionState = Orvelle::Tools::Transition::TransitionState;

    LaunchType typeLaunch = LaunchType::Awake;                // authored
    TransitionState stateTransition = TransitionState::Open;  // authored: the state that fires
    std::vector<Element> onAwake;                             // authored: what fires

    void EventHandler(platform::Object*, Orvelle::Tools::TransitionEvent& e) {
        if (e.state == stateTransition) LaunchCinematic();
    }

    // Fires every entry of `onAwake` in order.
    void LaunchCinematic() {
        const platform::Ref<platform::Component> self(this);
        for (size_t i = 0; self && i < onAwake.size(); ++i)
            (onAwake[i].*Fire)();
    }

  protected:
    void OnFirstFrame() override {
        if (typeLaunch == LaunchType::Transition) {
            Orvelle::Tools::Transition* screen = Orvelle::Tools::Transition::Instance();
            if (screen == nullptr) return;
            screen_ = platform::Ref<Orvelle::Tools::Transition>(screen);
            screen->transitionEvent.Add(Handler());
        } else if (typeLaunch == LaunchType::Awake) {
            LaunchCinematic();
        }
    }

    void OnDestroy() override {
        if (Orvelle::Tools::Transition* screen = screen_.Get()) screen->transitionEvent.Remove(Handler());
    }

  private:
    Orvelle::Tools::Transition::TransitionHandler Handler() {
        return Orvelle::Tools::Transition::TransitionHandler::template Bind<&CinematicStarter::EventHandler>(
            this);
    }

    platform::Ref<Orvelle::Tools::Transition> screen_;  // the screen subscribed to
};

}  // namespace Orvelle::Gloamward::cinematics
