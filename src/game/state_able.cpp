#include "game/state_able.h"

#include "game/game_states.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

namespace {

const std::vector<std::string>* StatesOf(const GameStates& states, const StateAble& able) {
    const GameStatesData* data = states.gameStateData();
    return data != nullptr ? data->GetStatesOf(able.TypeName()) : nullptr;
}

}  // namespace

// While the world resets or after quit no game-states object is made: then there are no states.
const std::vector<std::string>* StateAble::GetStates() const {
    const GameStates* states = GameStates::Instance();
    return states != nullptr ? StatesOf(*states, *this) : nullptr;
}

void StateAble::OnStateDisable(const std::string&) { SetEnabled(false); }

void StateAble::OnStateEnable(const std::string&) { SetEnabled(true); }

void StateAble::OnFirstFrame() {
    if (GameStates* states = GameStates::Instance()) states->Register(this, StatesOf(*states, *this));
}

void StateAble::OnDestroy() {
    // Without a game-states object nothing can have registered; none is made while tearing down.
    if (GameStates* states = GameStates::Existing()) states->Unregister(this, StatesOf(*states, *this));
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::StateAble, "Orvelle.Gloamward.StateAble", platform::Component);
