/*
 * Keeps a stack of open overlays and spends a back press on the topmost one still alive, or on
 * quitting the app when none is left. Overlays push themselves through Add as they are enabled.
 * UnRegister and ClickAutoResolve touch only the top entry, so an overlay buried under another
 * keeps its place.
 */
#include "sceneflow/exit.h"

#include <exception>

#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/device/device.h"
#include "platform/input/input.h"
#include "sceneflow/back_button_register.h"

namespace Orvelle::Tools {

// No check for duplicates: an overlay enabled again while still listed gets a second entry.
void Exit::Add(IBackButtonRegister* registrant) {
    if (registrant != nullptr) toInterract.emplace_back(registrant);
}

bool Exit::OnTop(const IBackButtonRegister* registrant) const {
    return registrant != nullptr && !toInterract.empty() && toInterract.back().Id() == registrant->Id();
}

void Exit::UnRegister(IBackButtonRegister* registrant) {
    if (OnTop(registrant)) toInterract.pop_back();
}

void Exit::ClickAutoResolve(IBackButtonRegister* registrant) {
    if (!OnTop(registrant)) return;
    // Popped before the call, so that an overlay opened by ToResolve is not the one removed.
    toInterract.pop_back();
    registrant->ToResolve();
}

void Exit::Execute() {
    platform::log::Info("Exit application");
    platform::GetDevice().RequestQuit();
}

bool Exit::BackPressed() {
    const platform::Input& input = platform::Input::Get();
    return input.KeyWentDown(platform::KeyCode::Escape) ||
           input.ButtonWentDown(platform::Input::kCancelButton) || input.KeyWentDown("escape");
}

void Exit::OnAfterFrame() {
    if (!BackPressed()) return;
    while (!toInterract.empty()) {
        const platform::Ref<IBackButtonRegister> top = toInterract.back();
        toInterract.pop_back();
        if (IBackButtonRegister* overlay = top.Get()) {
            // Last thing done here: the overlay may destroy this component.
            overlay->ToResolve();
            return;
        }
    }
    Execute();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::Exit, "Orvelle.Tools.Exit", platform::Component)
    .Method("Execute", &Orvelle::Tools::Exit::Execute)
    .Method("ClickAutoResolve", &Orvelle::Tools::Exit::ClickAutoResolve)
    .Method("UnRegister", &Orvelle::Tools::Exit::UnRegister);
