#pragma once
// How the outward links ask the parental gate. With no gate in the loaded scenes nothing leaves
// the app: the asker's request is refused and the log says so, once per asker.

#include "gate/parental_check_manager.h"
#include "platform/core/component.h"

namespace Orvelle::Tools {

// Asks the gate in use for a simple check. False, after one error line the first time
// (`reported`), when there is no gate.
bool AskParentalGate(const platform::Component& asker, ParentalCheckManager::ControlCheck check,
                     bool& reported);

}  // namespace Orvelle::Tools
