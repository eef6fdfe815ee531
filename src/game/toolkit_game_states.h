#pragma once
// `GameStates`, toolkit copy: the single game-states object of the toolkit (made on first use). A
// state change walks the lists exactly as the game's copy does (see game/game_states.h): the
// components of the state left get OnStateDisable(new), then the components of the state entered
// get OnStateEnable(old).
//
// Unlike the game's copy, registering brings a component into line with the current state at
// once (`RefreshState`). Nothing in the game changes the toolkit's state, so its components are
// set once, at registration, by the asset's default state.

#include <string>
#include <string_view>
#include <vector>

#include "game/game_states_database.h"
#include "game/state_lists.h"
#include "game/toolkit_state_able.h"
#include "platform/ref.h"
#include "runtime/singleton.h"

namespace Orvelle::Tools {

class GameStates : public Singleton<GameStates> {
  public:
    // Reads the default `GameStatesDatabase`: starts in its `defaultState`, with one empty list
    // per state it lists. Without such an asset there are no states and nothing registers.
    GameStates();

    std::string currentState;       // the current state id
    StateLists<StateAble> objects;  // the registered components per state

    GameStatesDatabase* gameStateData() const { return gameStateData_.Get(); }
    void gameStateData(GameStatesDatabase* data) { gameStateData_ = platform::Ref<GameStatesDatabase>(data); }

    // The instance if one was made; never makes one (for destroy paths).
    static GameStates* Existing() { return _instance.get(); }

    void ChangeState(const std::string& newState);
    void OnStateDisable(const std::string& newState);
    void OnStateEnable(const std::string& oldState);

    // Adds `obj` to the list of each of `states` that this object knows, then `RefreshState(obj)`;
    // nothing when either is missing.
    void Register(StateAble* obj, const std::vector<std::string>* states);
    void Unregister(StateAble* obj, const std::vector<std::string>* states);
    // Enables `obj` when an entry for its exact class lists the current state, else disables it.
    void RefreshState(StateAble* obj);

  private:
    platform::Ref<GameStatesDatabase> gameStateData_;
};

}  // namespace Orvelle::Tools
