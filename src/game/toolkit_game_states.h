#pragma once
// `GameStates`, toolkit copy: the single game-states object of the toolkit (made on first use),
// over the default `GameStatesDatabase`. State changes as in game_states_core.h.
//
// Unlike the game's copy, registering brings a component into line with the current state at
// once (`RefreshState`). Nothing in the game changes the toolkit's state, so its components are
// set once, at registration, by the asset's default state.

#include "game/game_states_core.h"
#include "game/game_states_database.h"
#include "game/toolkit_state_able.h"
#include "runtime/singleton.h"

namespace Orvelle::Tools {

class GameStates : public Singleton<GameStates>, public GameStatesCore<StateAble, GameStatesDatabase> {
  public:
    GameStates();

    // The instance if one was made; never makes one (for destroy paths).
    static GameStates* Existing() { return _instance.get(); }

    // Enables `obj` when an entry for its exact class lists the current state, else disables it.
    void RefreshState(StateAble* obj);

  protected:
    void AfterRegister(StateAble& obj) override { RefreshState(&obj); }
};

}  // namespace Orvelle::Tools
