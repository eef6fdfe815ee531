#pragma once
// `CinematicEvent`: fires the toolkit's selectors on its first frame or whenever the transition
// screen reaches a chosen state (cinematic_starter.h).

#include "game/cinematic_starter.h"
#include "play/selector.h"

namespace Orvelle::Tarnstep {

class CinematicEvent final
    : public Orvelle::Gloamward::cinematics::CinematicStarter<Orvelle::Tools::Selector,
                                                              &Orvelle::Tools::Selector::Fire> {
  public:
    using LaunchType = Orvelle::Gloamward::cinematics::LaunchType;
};

}  // namespace Orvelle::Tarnstep
