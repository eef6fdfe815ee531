/*
 * Turns a click into a mail in stages: OnClick asks the gate, the gate calls Control, and Control
 * opens the URL on a pass. OnCreate ties the click to the button on the same object, and OnDestroy
 * unties it. The URL is put together only when needed, so it follows the settings at the time of
 * the answer.
 */
#include "gate/send_mail.h"

#include <fmt/format.h>

#include "gate/gate_request.h"
#include "gate/mail_url.h"
#include "gate/outward_addresses.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"
#include "platform/device/device.h"

namespace Orvelle::Tools {

std::string SendMail::Subject() {
    return fmt::format("Bug {} {}", platform::GetDevice().ProductName(), kSystemName);
}

std::string SendMail::Url() const {
    return MailUrl(email.empty() ? OutwardAddresses::Get().supportMail : email, Subject(), body);
}

void SendMail::OnCreate() {
    button_ = GetComponent<platform::Button>();
    if (platform::Button* button = button_.Get()) {
        button->clickListeners.Add(platform::Delegate<void()>::Bind<&SendMail::OnClick>(this));
    } else {
        platform::log::Error("No Button Component to send.");
    }
}

void SendMail::OnDestroy() {
    if (platform::Button* button = button_.Get()) {
        // Binds the same method and object as OnCreate did, so that the listener matches. Left in
        // place, it would let a surviving button call a destroyed component.
        button->clickListeners.Remove(platform::Delegate<void()>::Bind<&SendMail::OnClick>(this));
    }
}

void SendMail::OnClick() {
    AskParentalGate(*this, ParentalCheckManager::ControlCheck::Bind<&SendMail::Control>(this),
                    reportedNoGate_);
}

void SendMail::Control(bool pass) {
    if (pass) platform::GetDevice().OpenUrl(Url());
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::SendMail, "Orvelle.Tools.SendMail", platform::Component)
    .Field("email", &Orvelle::Tools::SendMail::email)
    .Field("body", &Orvelle::Tools::SendMail::body)
    .Method("OnClick", &Orvelle::Tools::SendMail::OnClick)
    .Method("Control", &Orvelle::Tools::SendMail::Control);
