#include "game/game_states.h"

namespace Orvelle::Gloamward {

GameStates::GameStates() {
    GameStatesData* data = GameStatesData::GetDefaultData();
    gameStateData(data);
    if (data == nullptr) return;
    currentState = data->defaultState;
    objects.Reset(data->GetIds());
}

void GameStates::ChangeState(const std::string& newState) {
    if (newState == currentState) return;
    OnStateDisable(newState);
    std::string oldState = std::move(currentState);
    currentState = newState;
    OnStateEnable(oldState);
}

void GameStates::OnStateDisable(const std::string& newState) {
    objects.Walk(currentState, [&](StateAble& able) { able.OnStateDisable(newState); });
}

void GameStates::OnStateEnable(const std::string& oldState) {
    objects.Walk(currentState, [&](StateAble& able) { able.OnStateEnable(oldState); });
}

void GameStates::Register(StateAble* obj, const std::vector<std::string>* states) {
    if (obj == nullptr || states == nullptr) return;
    objects.Add(*obj, *states);
}

void GameStates::Unregister(StateAble* obj, const std::vector<std::string>* states) {
    if (obj == nullptr || states == nullptr) return;
    objects.Remove(*obj, *states);
}

}  // namespace Orvelle::Gloamward
