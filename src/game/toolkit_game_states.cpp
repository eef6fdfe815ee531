/*
 * Starts the toolkit's state object on the default database and switches a single component on or
 * off by looking up its type name there.
 */
#include "game/toolkit_game_states.h"

#include <algorithm>

namespace Orvelle::Tools {

GameStates::GameStates() { Start(GameStatesDatabase::GetDefaultData()); }

void GameStates::RefreshState(StateAble* obj) {
    if (obj == nullptr) return;
    bool active = false;
    // Without a database the component ends up disabled.
    if (const GameStatesDatabase* data = gameStateData()) {
        const std::string_view type = obj->TypeName();
        for (const auto& entry : data->typeData) {
            // An entry of the right type that lacks the state doesn't end the scan, so several
            // entries for one type add up.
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
