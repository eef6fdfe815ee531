/*
 * Chooses between two authored event lists on a click, from state held by the loader, and keeps
 * none of its own.
 */
#include "game/menu_launch_game.h"

#include "game/background_loader.h"
#include "game/guarded_events.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void MenuLaunchGame::OnClick() {
    // IsFinished is asked only when fullGame is true, so the resume list needs a full game that is
    // not finished.
    if (!BackgroundLoader::fullGame() || BackgroundLoader::IsFinished()) {
        InvokeGuarded(*this, onFullGame, "OnClick");
    } else {
        InvokeGuarded(*this, onResumeGame, "OnClick");
    }
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::MenuLaunchGame, "Orvelle.Gloamward.MenuLaunchGame", platform::Component)
    .Field("onFullGame", &Orvelle::Gloamward::MenuLaunchGame::onFullGame)
    .Field("onResumeGame", &Orvelle::Gloamward::MenuLaunchGame::onResumeGame)
    .Method("OnClick", &Orvelle::Gloamward::MenuLaunchGame::OnClick);
