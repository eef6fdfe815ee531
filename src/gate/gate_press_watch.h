#pragma once
// `GatePressWatch`: what the parental gate hears of the pointers on its panel. The gate puts one
// on its panel and one on each answer button as it starts. Each tells the gate when a pointer goes
// down on it and when it lifts, so that an answer counts only when its press began on the panel
// of the request it answers, never on an earlier one's: a finger held down while one question
// closes and the next opens answers nothing. On the panel itself (a tap on neither an answer nor
// another button) a whole tap is a wrong answer.

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/ui/pointer_receivers.h"

namespace Orvelle::Tools {

class ParentalCheckManager;

class GatePressWatch : public platform::Component,
                       public platform::IPointerDownReceiver,
                       public platform::IPointerUpReceiver,
                       public platform::IPointerClickReceiver {
  public:
    // Set by the gate: whom it tells, and whether it watches the panel (or an answer button).
    void Watch(ParentalCheckManager& gate, bool panel);

    void OnPointerDown(const platform::PointerEvent& event) override;
    void OnPointerUp(const platform::PointerEvent& event) override;
    void OnPointerClick(const platform::PointerEvent& event) override;

  private:
    platform::Ref<ParentalCheckManager> gate_;
    bool panel_ = false;
};

}  // namespace Orvelle::Tools
