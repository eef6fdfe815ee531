/*
 * Runs a prompt whose buttons report their answers as strings, and routes each answer to the other
 * step, to the parental gate or to closing. Leaving the app takes two stages: a "yes" hands the
 * gate a callback, and the callback opens the address on a pass. Closing always ends in
 * HideRateMe, which undoes the touch pause of StartRateMe and saves the preferences. Since showing
 * or hiding a step may destroy the component, the methods copy the references they need and touch
 * no member after the first such call.
 */
#include "gate/rate_me.h"

#include "gate/gate_request.h"
#include "gate/mail_url.h"
#include "gate/outward_addresses.h"
#include "gate/parental_check_manager.h"
#include "input/touch_event_manager.h"
#include "platform/authoring/reflect.h"
#include "platform/device/device.h"
#include "platform/device/preferences_store.h"

namespace Orvelle::Tools {
namespace {

// Shows or hides an authored step; its hooks may destroy anything, the prompt included.
void Show(const platform::Ref<platform::SceneObject>& step, bool shown) {
    // A reference that yields no object is skipped, so the remaining steps are still handled.
    if (platform::SceneObject* object = step.Get()) object->SetActive(shown);
}

}  // namespace

void RateMe::StartRateMe() {
    // Copied first: the steps' hooks may destroy this component.
    const auto whole = container;
    const auto second = feedback;
    const auto first = enjoy;
    // The pause and the stored key come before any hook runs, so they hold even if a hook destroys
    // the prompt. The key is set here without a Save; HideRateMe does that.
    if (TouchEventManager* touches = TouchEventManager::Instance()) touches->Pause();
    platform::GetPreferencesStore().SetInt(kOpenedKey, 1);
    Show(whole, true);
    Show(second, false);
    Show(first, true);
}

// Answers are compared exactly: "Yes" or any other unlisted string leaves the prompt unchanged.
void RateMe::EnjoyResponse(const std::string& response) {
    if (response == "quit") {
        DelayRateMe();
    } else if (response == "no") {
        const auto second = feedback;
        const auto first = enjoy;
        Show(second, true);
        Show(first, false);
    } else if (response == "yes") {
        // The prompt stays open while the gate asks; StorePage closes it on a pass.
        AskParentalGate(*this, ParentalCheckManager::ControlCheck::Bind<&RateMe::StorePage>(this),
                        reportedNoGate_);
    }
}

void RateMe::FeedBackResponse(const std::string& response) {
    if (response == "quit") {
        DelayRateMe();
    } else if (response == "no") {
        DisableRateMe();
    } else if (response == "yes") {
        AskParentalGate(*this, ParentalCheckManager::ControlCheck::Bind<&RateMe::SendEmail>(this),
                        reportedNoGate_);
    }
}

void RateMe::Close(WaitPopUp shown) {
    // Set before hiding, because HideRateMe ends with the Save that covers it and may leave this
    // component destroyed.
    platform::GetPreferencesStore().SetInt(kShownKey, static_cast<int>(shown));
    HideRateMe();
}

// The reference may be to the component's own setting, so it must be used before anything can
// destroy the component.
const std::string& RateMe::StorePageUrl() const {
    return storePageGoogle.empty() ? OutwardAddresses::Get().storePage : storePageGoogle;
}

std::string RateMe::FeedbackMailUrl() const {
    return MailUrl(emailAddress.empty() ? OutwardAddresses::Get().supportMail : emailAddress, subject, text);
}

void RateMe::DelayRateMe() { Close(WaitPopUp::DELAYED); }

void RateMe::DisableRateMe() { Close(WaitPopUp::NEVER); }

// Called directly, this closes the prompt without changing "shown".
void RateMe::HideRateMe() {
    const auto whole = container;
    const auto second = feedback;
    const auto first = enjoy;
    if (TouchEventManager* touches = TouchEventManager::Instance()) touches->Resume();
    Show(whole, false);
    Show(second, false);
    Show(first, false);
    // Last, so that preferences set by the steps' hooks are saved too. It uses no member, so it
    // still works if a hook has destroyed the component.
    platform::GetPreferencesStore().Save();
}

void RateMe::StorePage(bool pass) {
    if (!pass) return;
    platform::GetDevice().OpenUrl(StorePageUrl());
    // Closing comes after the address is used, since it may destroy the component that holds it.
    DisableRateMe();
}

// The mail URL is built at the moment of the answer, from the settings as they then stand.
void RateMe::SendEmail(bool pass) {
    if (!pass) return;
    platform::GetDevice().OpenUrl(FeedbackMailUrl());
    DisableRateMe();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::RateMe, "Orvelle.Tools.RateMe", platform::Component)
    .Field("storePageGoogle", &Orvelle::Tools::RateMe::storePageGoogle)
    .Field("container", &Orvelle::Tools::RateMe::container)
    .Field("emailAddress", &Orvelle::Tools::RateMe::emailAddress)
    .Field("subject", &Orvelle::Tools::RateMe::subject)
    .Field("text", &Orvelle::Tools::RateMe::text)
    .Field("feedback", &Orvelle::Tools::RateMe::feedback)
    .Field("enjoy", &Orvelle::Tools::RateMe::enjoy)
    .Method("StartRateMe", &Orvelle::Tools::RateMe::StartRateMe)
    .Method("EnjoyResponse", &Orvelle::Tools::RateMe::EnjoyResponse)
    .Method("FeedBackResponse", &Orvelle::Tools::RateMe::FeedBackResponse)
    .Method("DelayRateMe", &Orvelle::Tools::RateMe::DelayRateMe)
    .Method("DisableRateMe", &Orvelle::Tools::RateMe::DisableRateMe)
    .Method("HideRateMe", &Orvelle::Tools::RateMe::HideRateMe)
    .Method("StorePage", &Orvelle::Tools::RateMe::StorePage)
    .Method("SendEmail", &Orvelle::Tools::RateMe::SendEmail);
