#pragma once
// `Exit`: the back key. After every frame's updates, a back press (the escape key, the "Cancel"
// button or the key named "escape" going down this frame) closes the most recently opened overlay
// (back_button_register.h) by popping it off the stack and calling its ToResolve; with nothing on
// the stack it quits the app (Execute). A component that consumes the frame's input earlier in
// the frame (Input::ConsumeFrame) takes the press away from it.
//
// The stack holds its overlays by handle. One destroyed while on it is passed over (dropped) by
// the press that reaches it, which goes on to the next one: a destroyed overlay shows nothing to
// close. A ToResolve may destroy anything, this component included, and may open other overlays
// (they go on top): the overlay is popped before it is called, and nothing here is touched after.

#include <vector>

#include "platform/core/ref.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Tools {

class IBackButtonRegister;

class Exit : public MonoSingleton<Exit> {
  public:
    // Last in, first out.
    std::vector<platform::Ref<IBackButtonRegister>> toInterract;

    void Add(IBackButtonRegister* registrant);
    // Pops `registrant` when it is on top, without resolving it; otherwise nothing changes.
    void UnRegister(IBackButtonRegister* registrant);
    // Pops `registrant` when it is on top and resolves it; otherwise nothing changes. For close
    // buttons bound in authoring.
    void ClickAutoResolve(IBackButtonRegister* registrant);
    // Logs "Exit application" and asks the app to quit.
    virtual void Execute();

  protected:
    void OnAfterFrame() override;

  private:
    // Whether `registrant` is on top, as the stack stands.
    bool OnTop(const IBackButtonRegister* registrant) const;
    static bool BackPressed();
};

}  // namespace Orvelle::Tools
