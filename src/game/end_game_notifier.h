#pragma once
// `EndGameNotifier`: placed in the closing scene of the game; its creation ends full-game mode,
// so the menu offers a new game again.

#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class EndGameNotifier : public platform::Component {
  protected:
    void OnCreate() override;
};

}  // namespace Orvelle::Gloamward
