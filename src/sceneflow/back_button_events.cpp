#include "sceneflow/back_button_events.h"

#include "platform/authoring/reflect.h"
#include "platform/core/find_objects.h"
#include "sceneflow/exit.h"

namespace Orvelle::Tools {

void BackButtonEvents::ToResolve() { onResolve.Invoke(); }

void BackButtonEvents::OnDisable() {
    // Only the stack in use: hidden as a scene closes, it must not make one in the next scene.
    if (Exit* exit = platform::FindObjectOfType<Exit>()) exit->UnRegister(this);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::BackButtonEvents, "Orvelle.Tools.BackButtonEvents",
           Orvelle::Tools::IBackButtonRegister)
    .Field("onResolve", &Orvelle::Tools::BackButtonEvents::onResolve)
    .Method("ToResolve", &Orvelle::Tools::BackButtonEvents::ToResolve);
