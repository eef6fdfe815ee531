/*
 * Turns a click into a gate request with Answer bound as the callback, so `onPass` is invoked
 * later, from the gate's ButtonAnswer, and not inside Ask.
 */
#include "gate/gated_events.h"

#include "gate/gate_request.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

void GatedEvents::Ask() {
    AskParentalGate(*this, ParentalCheckManager::ControlCheck::Bind<&GatedEvents::Answer>(this),
                    reportedNoGate_);
}

void GatedEvents::Answer(bool pass) {
    if (pass) onPass.Invoke();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GatedEvents, "Orvelle.Tools.GatedEvents", platform::Component)
    .Field("onPass", &Orvelle::Tools::GatedEvents::onPass)
    .Method("Ask", &Orvelle::Tools::GatedEvents::Ask)
    .Method("Answer", &Orvelle::Tools::GatedEvents::Answer);
