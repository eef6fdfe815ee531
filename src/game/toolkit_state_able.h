#pragma once
// `StateAble`, toolkit copy: the base of components that the toolkit's states switch on and off.
// On its first frame a component registers with the toolkit's `GameStates` for the states its
// exact class is listed under (its registered full name), and is at once enabled when its class lists the
// current state and disabled otherwise. It unregisters when destroyed.
//
// Subclasses that override OnFirstFrame or OnDestroy call this base's version.

#include <string>
#include <vector>

#include "platform/core/component.h"

namespace Orvelle::Tools {

class StateAble : public platform::Component {
  public:
    // The states this component's class is active in, or nullptr when its class is not listed.
    const std::vector<std::string>* GetStates() const;

    // Called by `GameStates` when the state is left for `state`, or at registration when the class
    // is not active in the current one: disables this component.
    virtual void OnStateDisable(const std::string& state);
    // Called by `GameStates` when the state is entered from `state`, or at registration when the
    // class is active in the current one: enables this component.
    virtual void OnStateEnable(const std::string& state);

  protected:
    void OnFirstFrame() override;
    void OnDestroy() override;
};

}  // namespace Orvelle::Tools
