#pragma once
// `OnTouch`, game copy: the touch relay whose presses and releases fire trigger selections. A
// hiding place's relay fires selections whose interaction entries call its TriggerGhost. See
// touch_relay.h for the protocol.

#include "game/state_able.h"
#include "game/trigger_selection.h"
#include "input/relays/touch_relay.h"

namespace Orvelle::Gloamward {

class OnTouch final
    : public Orvelle::Tools::relays::TouchRelay<StateAble, TriggerSelection, &TriggerSelection::FireEvents> {
};

}  // namespace Orvelle::Gloamward
