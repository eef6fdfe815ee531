#pragma once
// `CinematicTrigger`: fires trigger selections on its first frame or whenever the transition
// screen reaches a chosen state (cinematic_starter.h).

#include "game/cinematic_starter.h"
#include "game/trigger_selection.h"

namespace Orvelle::Gloamward {

class CinematicTrigger final
    : public cinematics::CinematicStarter<TriggerSelection, &TriggerSelection::FireEvents> {
  public:
    using LaunchType = cinematics::LaunchType;
};

}  // namespace Orvelle::Gloamward
