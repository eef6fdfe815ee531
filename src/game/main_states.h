#pragma once
// `MainStates`: the game's states table with the game's own state enumeration; authored events
// switch the main state through SetState. `enumCorresp` names the state id of each value, by index.

#include "game/game_states_data.h"

namespace Orvelle::Gloamward {

class MainStates : public GameStatesData {
  public:
    enum class MainStatesEnum : int32_t { Game = 0, Menu = 1, Cinematic = 2 };

    // Changes the game's state to entry `nextState` of `enumCorresp`; an index outside it is
    // refused with an error line.
    void SetState(int nextState);
};

}  // namespace Orvelle::Gloamward
