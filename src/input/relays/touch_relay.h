#pragma once
// `TouchRelay<StateBase, Element, Fire>`: what both copies of the touch relay `OnTouch` share. A relay
// sits on anything the child may tap; the touch event manager offers it presses and, once it
// accepted one, its release records. A press fires `onPress`; the release of the same finger
// fires `onRelease`. The copies differ in their game-state base and in what their lists hold:
//
//   Orvelle::Gloamward::OnTouch   the game's StateAble   trigger selections (FireEvents)
//   Orvelle::Tarnstep::OnTouch    the toolkit's StateAble  selectors (Fire)
//
// Protocol. Every accepted press subscribes the relay's release handler once to the manager's
// release list; the relay unsubscribes (one occurrence) on the first release record it receives,
// whatever its finger. So each press fires `onRelease` at most once, and a release of another
// finger or a cancel ends the press without firing it. The manager is the one that sent the last
// press, held by handle: a manager being torn down cancels its presses, and none is made anew
// for that.
//
// A disabled relay (its own `Enabled`, or the component switched off by the game states) is not
// offered presses. The lists' firings run game code that may destroy the relay: the walks stop
// once it is gone.

#include <cstdint>
#include <vector>

#include "input/pointer_data.h"
#include "input/touch_event_manager.h"
#include "input/touchable.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools::relays {

// `Fire` is the firing call of one element.
template <class StateBase, class Element, void (Element::*Fire)()>
class TouchRelay : public StateBase, public ITouchable, public ITouchableAndRelease {
  public:
    std::vector<Element> onPress;    // authored: fired on a press, in order
    std::vector<Element> onRelease;  // authored: fired on the matching release, in order

    // The pointer id of the last press.
    int32_t IdInterraction() const override { return idInterraction_; }
    void IdInterraction(int32_t id) { idInterraction_ = id; }
    // Whether the relay accepts presses (the component's own flag is platform::Component::Enabled).
    bool Enabled() const override { return enabled_; }
    void SetEnabled(bool enabled) override { enabled_ = enabled; }

    void OnPress(PointerData& pe) override {
        idInterraction_ = pe.IdPointer();
        manager_ = platform::Ref<TouchEventManager>(TouchEventManager::Instance());
        FireAll(onPress);
    }

    void OnRelease(PointerData& pe) override {
        if (TouchEventManager* manager = manager_.Get()) manager->OnRelease.Remove(ReleaseHandler(*this));
        if (pe.Type() == PointerData::TypeEvent::Cancel || pe.IdPointer() != idInterraction_) return;
        FireAll(onRelease);
    }

  private:
    // By index, re-reading the length; ends once a firing destroyed this relay (and the list).
    void FireAll(std::vector<Element>& list) {
        const platform::Ref<platform::Component> self(this);
        for (size_t i = 0; self && i < list.size(); ++i)
            (list[i].*Fire)();
    }

    int32_t idInterraction_ = 0;
    bool enabled_ = true;
    platform::Ref<TouchEventManager> manager_;  // the manager of the last press
};

}  // namespace Orvelle::Tools::relays
