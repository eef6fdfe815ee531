/*
 * Turns an authored integer into a state id through the inherited table and hands that id to the
 * game-states object, which makes the change.
 */
#include "game/main_states.h"

#include <string>

#include "game/game_states.h"
#include "platform/authoring/reflect.h"
#include "platform/core/log.h"

namespace Orvelle::Gloamward {

void MainStates::SetState(int nextState) {
    // The sign is tested before the cast, which would turn a negative value into a huge index.
    // With 3 entries, 0 to 2 pass and 3 is refused; an empty table refuses everything.
    if (nextState < 0 || static_cast<size_t>(nextState) >= enumCorresp.size()) {
        platform::log::Error("MainStates " + platform::log::Quoted(Name()) + ": no state for value " +
                             std::to_string(nextState) + " (enumCorresp has " +
                             std::to_string(enumCorresp.size()) + " entries)");
        return;
    }
    // A copy: the change runs game code, which may reload this asset's owner.
    const std::string state = enumCorresp[static_cast<size_t>(nextState)];
    if (GameStates* states = GameStates::Instance()) states->ChangeState(state);
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::MainStates, "Orvelle.Gloamward.MainStates", Orvelle::Gloamward::GameStatesData)
    .Method("SetState", &Orvelle::Gloamward::MainStates::SetState);
