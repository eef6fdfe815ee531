#pragma once
// `GameStates`, game copy: the single game-states object of the game (made on first use). It
// keeps the live state-able components per state and, on a state change from A to B:
//   1. every live component registered for A gets OnStateDisable(B), in registration order;
//   2. the current state becomes B;
//   3. every live component registered for B gets OnStateEnable(A), in registration order.
// A component listed for both A and B is thus disabled, then enabled again; one listed for neither
// is not touched. Destroyed components are dropped from a list when it is walked.
//
// Unlike the toolkit copy, registering does not bring a component into line with the current
// state; it keeps its enabled flag until the first change that concerns it. The game changes
// state through `MainStates`.

#include <string>
#include <string_view>
#include <vector>

#include "game/game_states_data.h"
#include "game/state_able.h"
#include "game/state_lists.h"
#include "platform/ref.h"
#include "runtime/singleton.h"

namespace Orvelle::Gloamward {

class GameStates : public Orvelle::Tools::Singleton<GameStates> {
  public:
    // Reads the default `GameStatesData`: starts in its `defaultState`, with one empty list per
    // state it lists. Without such an asset there are no states and nothing registers.
    GameStates();

    std::string currentState;                       // the current state id
    Orvelle::Tools::StateLists<StateAble> objects;  // the registered components per state

    GameStatesData* gameStateData() const { return gameStateData_.Get(); }
    void gameStateData(GameStatesData* data) { gameStateData_ = platform::Ref<GameStatesData>(data); }

    // The instance if one was made; never makes one (for destroy paths).
    static GameStates* Existing() { return _instance.get(); }

    void ChangeState(const std::string& newState);
    // Step 1 of a change: the components of the current state (being left) get OnStateDisable.
    void OnStateDisable(const std::string& newState);
    // Step 3 of a change: the components of the current state (just entered) get OnStateEnable.
    void OnStateEnable(const std::string& oldState);

    // Adds `obj` to the list of each of `states` that this object knows; nothing when either is
    // missing.
    void Register(StateAble* obj, const std::vector<std::string>* states);
    void Unregister(StateAble* obj, const std::vector<std::string>* states);

  private:
    platform::Ref<GameStatesData> gameStateData_;
};

}  // namespace Orvelle::Gloamward
