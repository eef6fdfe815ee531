#pragma once
// `LaunchLink`: a button that opens a fixed link (another app's page, a web page) once the
// parental gate is passed. Without a button on its object it logs "No Button Component to
// launch." as it is created and never reacts. With no authored link it opens the other-apps page of
// the outward addresses (outward_addresses.h).

#include <string>

#include "gate/parental_check_manager.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace Orvelle::Tools {

class LaunchLink : public platform::Component {
  public:
    // Authored settings.
    std::string link;

    // What a right answer opens.
    const std::string& Url() const;

    // The button's click: asks the gate.
    void OnClick();
    // The gate's answer: opens `link` when passed.
    void ControlResult(bool pass);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    platform::Ref<platform::Button> button_;
    bool reportedNoGate_ = false;
};

}  // namespace Orvelle::Tools
