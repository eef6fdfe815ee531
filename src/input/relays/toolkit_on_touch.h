#pragma once
// `OnTouch`, sibling copy: the touch relay whose presses and releases fire the toolkit's
// selectors, switched by the toolkit's game states. See touch_relay.h for the protocol.

#include "game/toolkit_state_able.h"
#include "input/relays/touch_relay.h"
#include "play/selector.h"

namespace Orvelle::Tarnstep {

class OnTouch final
    : public Orvelle::Tools::relays::TouchRelay<Orvelle::Tools::StateAble, Orvelle::Tools::Selector,
                                                &Orvelle::Tools::Selector::Fire> {};

}  // namespace Orvelle::Tarnstep
