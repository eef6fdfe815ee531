#pragma once
// `GameStates`, game copy: the single game-states object of the game (made on first use), over
// the default `GameStatesData`. State changes as in game_states_core.h.
//
// Unlike the toolkit copy, registering does not bring a component into line with the current
// state; it keeps its enabled flag until the first change that concerns it. The game changes
// state through `MainStates`.

#include "game/game_states_core.h"
#include "game/game_states_data.h"
#include "game/state_able.h"
#include "runtime/singleton.h"

namespace Orvelle::Gloamward {

class GameStates : public Orvelle::Tools::Singleton<GameStates>,
                   public Orvelle::Tools::GameStatesCore<StateAble, GameStatesData> {
  public:
    GameStates();

    // The instance if one was made; never makes one (for destroy paths).
    static GameStates* Existing() { return _instance.get(); }
};

}  // namespace Orvelle::Gloamward
