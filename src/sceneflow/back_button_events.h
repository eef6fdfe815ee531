#pragma once
// `BackButtonEvents`: an overlay whose closing is authored calls rather than hiding objects (a
// prompt that must store an answer and resume input as it closes). Resolving it invokes
// `onResolve`. Whichever way its object is then hidden (those calls, or the prompt's own buttons),
// it leaves the stack when it is on top there, so that the next back press goes to what lies
// below instead of to a prompt already gone.

#include "platform/authoring/event_list.h"
#include "sceneflow/back_button_register.h"

namespace Orvelle::Tools {

class BackButtonEvents : public IBackButtonRegister {
  public:
    // Authored settings.
    platform::EventList onResolve;

    void ToResolve() override;

  protected:
    void OnDisable() override;
};

}  // namespace Orvelle::Tools
