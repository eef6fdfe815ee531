#pragma once
// `MenuLaunchGame`: the menu's play button. OnClick offers a new game (`onFullGame`) before any
// game, after the end of one, or once every level is passed, and a resumption (`onResumeGame`)
// while a full game runs.

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"

namespace Orvelle::Gloamward {

class MenuLaunchGame : public platform::Component {
  public:
    platform::EventList onFullGame;    // authored
    platform::EventList onResumeGame;  // authored

    void OnClick();
};

}  // namespace Orvelle::Gloamward
