#pragma once
// `AdsLink`: a button that opens a store page once the parental gate is passed: only a right
// answer opens `url`. With no gate in the loaded scenes nothing opens (the log says so): a child
// must never leave the game through a link that skipped the gate.
// The gate is the one in use when the link is made, or, if that one is gone, the one in use at the
// click.

#include <string>

#include "gate/parental_check_manager.h"
#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/button.h"

namespace Orvelle::Bellmast {

class AdsLink : public platform::Component {
  public:
    // Authored: the page in the Android store; empty: the outward addresses' store page.
    std::string urlGoogle;
    // The link in use.
    std::string url;
    platform::Ref<Orvelle::Tools::ParentalCheckManager> parentalControl;

    // The button's click: asks the gate (without one, logs and opens nothing).
    void OnTouch();
    // The gate's answer.
    void OnControlPass(bool pass);

  protected:
    void OnCreate() override;
    void OnDestroy() override;

  private:
    platform::Ref<platform::Button> button_;
};

}  // namespace Orvelle::Bellmast
