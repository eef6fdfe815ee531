/*
 * Ends full-game mode from the creation hook, so the component needs no call from other code.
 */
#include "game/end_game_notifier.h"

#include "game/background_loader.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void EndGameNotifier::OnCreate() { BackgroundLoader::EndGame(); }

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::EndGameNotifier, "Orvelle.Gloamward.EndGameNotifier", platform::Component);
