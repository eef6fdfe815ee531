#pragma once
// `StateAble`, game copy: the base of components that the game's states switch on and off. A
// component takes part by deriving from it: on its first frame it registers with the game's
// `GameStates` for the states its exact class is listed under (its registered full name, e.g.
// "Orvelle.Gloamward.ObjectGhost", never a base class's name), and it unregisters when destroyed.
// Registration leaves the enabled flag alone; the next state change that concerns the component
// sets it.
//
// Subclasses that override OnFirstFrame or OnDestroy call this base's version.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class StateAble : public platform::Component {
  public:
    // The states this component's class is active in, or nullptr when its class is not listed.
    const std::vector<std::string>* GetStates() const;

    // Called by `GameStates` when the state is left for `state`: disables this component.
    virtual void OnStateDisable(const std::string& state);
    // Called by `GameStates` when the state is entered from `state`: enables this component.
    virtual void OnStateEnable(const std::string& state);

  protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
};

}  // namespace Orvelle::Gloamward
