/*
 * Opens a web link from a button once the parental gate has been passed. OnCreate hooks OnClick to
 * the button on the same object; a click only asks the gate, which reports to ControlResult, and
 * the address is chosen there, through Url().
 */
#include "gate/launch_link.h"

#include "gate/gate_request.h"
#include "gate/outward_addresses.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace Orvelle::Tools {

const std::string& LaunchLink::Url() const { return link.empty() ? OutwardAddresses::Get().otherApps : link; }

void LaunchLink::OnCreate() {
    button_ = GetComponent<platform::Button>();
    if (platform::Button* button = button_.Get()) {
        button->clickListeners.Add(platform::Delegate<void()>::Bind<&LaunchLink::OnClick>(this));
    } else {
        platform::log::Error("No Button Component to launch.");
    }
}

void LaunchLink::OnDestroy() {
    if (platform::Button* button = button_.Get()) {
        // Binding the same method and object again gives the delegate that OnCreate added, so that
        // one is removed. A button already gone is skipped by the null test.
        button->clickListeners.Remove(platform::Delegate<void()>::Bind<&LaunchLink::OnClick>(this));
    }
}

void LaunchLink::OnClick() {
    AskParentalGate(*this, ParentalCheckManager::ControlCheck::Bind<&LaunchLink::ControlResult>(this),
                    reportedNoGate_);
}

void LaunchLink::ControlResult(bool pass) {
    if (pass) platform::GetDevice().OpenUrl(Url());
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::LaunchLink, "Orvelle.Tools.LaunchLink", platform::Component)
    .Field("link", &Orvelle::Tools::LaunchLink::link)
    .Method("OnClick", &Orvelle::Tools::LaunchLink::OnClick)
    .Method("ControlResult", &Orvelle::Tools::LaunchLink::ControlResult);
