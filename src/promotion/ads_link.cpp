/*
 * Puts the parental check between a button's click and the opening of a web address. OnCreate
 * settles the address and hooks the click, OnTouch hands the gate a callback, and OnControlPass
 * opens the address when the answer is true.
 */
#include "promotion/ads_link.h"

#include "gate/outward_addresses.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace Orvelle::Bellmast {

using Orvelle::Tools::OutwardAddresses;
using Orvelle::Tools::ParentalCheckManager;

void AdsLink::OnCreate() {
    url = urlGoogle.empty() ? OutwardAddresses::Get().storePage : urlGoogle;
    parentalControl = platform::Ref<ParentalCheckManager>(ParentalCheckManager::Instance());
    button_ = GetComponent<platform::Button>();
    // An object without a button gets no click handler; OnTouch can then still be called by its
    // reflected name.
    if (platform::Button* button = button_.Get())
        button->clickListeners.Add(platform::Delegate<void()>::Bind<&AdsLink::OnTouch>(this));
}

void AdsLink::OnDestroy() {
    if (platform::Button* button = button_.Get())
        button->clickListeners.Remove(platform::Delegate<void()>::Bind<&AdsLink::OnTouch>(this));
}

void AdsLink::OnTouch() {
    // The reference tests false once its gate is gone, so another one is looked up here.
    if (!parentalControl)
        parentalControl = platform::Ref<ParentalCheckManager>(ParentalCheckManager::Instance());
    ParentalCheckManager* gate = parentalControl.Get();
    if (gate == nullptr) {
        // Every link that leaves the game passes the gate: without one, nothing opens.
        platform::log::Warning("AdsLink on " + GetSceneObject().Path() +
                               ": no parental gate in the loaded scenes, so the link stays shut");
        return;
    }
    gate->NewControl(ParentalCheckManager::ControlCheck::Bind<&AdsLink::OnControlPass>(this));
}

void AdsLink::OnControlPass(bool pass) {
    // The address is read when the answer comes, so a change to url after the click still counts.
    if (pass) platform::GetDevice().OpenUrl(url);
}

}  // namespace Orvelle::Bellmast

GW_REFLECT(Orvelle::Bellmast::AdsLink, "Orvelle.Bellmast.AdsLink", platform::Component)
    .Field("urlGoogle", &Orvelle::Bellmast::AdsLink::urlGoogle)
    .Method("OnTouch", &Orvelle::Bellmast::AdsLink::OnTouch)
    .Method("OnControlPass", &Orvelle::Bellmast::AdsLink::OnControlPass);
