/*
 * Looks up the gate in use and hands it the asker's callback, or logs the refusal when there is no
 * gate.
 */
#include "gate/gate_request.h"

#include <utility>

#include <fmt/format.h>

#include "platform/core/class_name.h"
#include "platform/core/log.h"

namespace Orvelle::Tools {

bool AskParentalGate(const platform::Component& asker, ParentalCheckManager::ControlCheck check,
                     bool& reported) {
    ParentalCheckManager* gate = ParentalCheckManager::Instance();
    if (gate == nullptr) {
        if (!reported) {
            platform::log::Error(fmt::format("No parental gate in the loaded scenes: {} on {} opens nothing",
                                             platform::ClassName(asker), asker.GetSceneObject().Path()));
        }
        reported = true;
        return false;
    }
    // True means a gate was found, not that the question was shown: NewControl drops the check
    // while another request is open.
    gate->NewControl(std::move(check));
    return true;
}

}  // namespace Orvelle::Tools
