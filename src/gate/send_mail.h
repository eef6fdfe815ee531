#pragma once
// `SendMail`: a button that opens the mail composer with a problem report to the support address,
// once the parental gate is passed. The support address is the outward addresses' (outward_addresses.h)
// unless the button names another. The subject reads "Bug <product> <system>" (the product's name
// as the device reports it); the mail URL is built as mail_url.h says. Without a button on its
// object it logs "No Button Component to send." as it is created and never reacts.

#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace Orvelle::Tools {

class SendMail : public platform::Component {
  public:
    // The system the app runs on, as the subject names it.
    static constexpr const char* kSystemName = "Linux";

    // Authored settings.
    std::string email;  // empty: the support address
    std::string body;

    // The report's subject and URL.
    static std::string Subject();
    std::string Url() const;

    // The button's click: asks the gate.
    void OnClick();
    // The gate's answer: opens the mail when passed.
    void Control(bool pass);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    platform::Ref<platform::Button> button_;
    bool reportedNoGate_ = false;
};

}  // namespace Orvelle::Tools
