#pragma once
// `GatedEvents`: authored calls behind the parental gate, for a door that leads to grown-up
// things without leaving the app (the parents' corner). Ask() asks the gate; a right answer
// invokes `onPass`, a wrong one nothing. With no gate in the loaded scenes the door stays shut
// (gate_request.h).

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"

namespace Orvelle::Tools {

class GatedEvents : public platform::Component {
  public:
    // Authored settings.
    platform::EventList onPass;

    // A button's click: asks the gate.
    void Ask();
    // The gate's answer.
    void Answer(bool pass);

  private:
    bool reportedNoGate_ = false;
};

}  // namespace Orvelle::Tools
