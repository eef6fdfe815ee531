#pragma once
// `LoadLevel`: the button-bound start of a load. OnClickEvent first gives the transition screen the
// look `transitionSelect`, then asks the level sequencer for a new game of `levelsToLoad`, the
// next level, or the scene loaded last again, with `delayTransition` as the screen's pre-delay.

#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace Orvelle::Gloamward {

class LevelData;

class LoadLevel : public platform::Component {
  public:
    enum class Action : int32_t { Game = 0, Level = 1, Reload_Level = 2 };

    platform::Ref<LevelData> levelsToLoad;  // authored: the list of a new game
    Action toDo = Action::Game;             // authored
    float delayTransition = 0.0f;           // authored: seconds, the screen's pre-delay
    int32_t transitionSelect = 0;           // authored: the look of the transition

    void OnClickEvent();
};

}  // namespace Orvelle::Gloamward
