#include "game/toolkit_game_states.h"

#include <algorithm>

#include "game/full_class_name.h"

namespace Orvelle::Tools {

GameStates::GameStates() {
    GameStatesDatabase* data = GameStatesDatabase::GetDefaultData();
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
    RefreshState(obj);
}

void GameStates::Unregister(StateAble* obj, const std::vector<std::string>* states) {
    if (obj == nullptr || states == nullptr) return;
    objects.Remove(*obj, *states);
}

void GameStates::RefreshState(StateAble* obj) {
    if (obj == nullptr) return;
    bool active = false;
    if (const GameStatesDatabase* data = gameStateData()) {
        const std::string_view type = FullClassName(*obj);
        for (const auto& entry : data->typeData) {
            if (entry.type == type &&
                std::find(entry.ids.begin(), entry.ids.end(), currentState) != entry.ids.end()) {
                active = true;
                break;
            }
        }
    }
    if (active) {
        obj->OnStateEnable(currentState);
    } else {
        obj->OnStateDisable(currentState);
    }
}

}  // namespace Orvelle::Tools
