/*
 * Starts the game's states from the default asset; without one, no state is known.
 */
#include "game/game_states.h"

namespace Orvelle::Gloamward {

GameStates::GameStates() { Start(GameStatesData::GetDefaultData()); }

}  // namespace Orvelle::Gloamward
