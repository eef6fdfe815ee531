/*
 * Turns one click into one load request. The transition's look is set first, then an authored
 * action picks one of three static loader calls, and the reflection block exposes the fields, a
 * range check and the handler.
 */
#include "game/load_level.h"

#include "game/background_loader.h"
#include "game/catalogue/level_data.h"
#include "platform/authoring/reflect.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward {

void LoadLevel::OnClickEvent() {
    // The look is set before the load is requested, so it is already in place whenever the loader
    // brings the screen up. Without a screen the load still goes ahead.
    if (Orvelle::Tools::Transition* screen = Orvelle::Tools::Transition::Instance())
        screen->SetTransition(transitionSelect);
    switch (toDo) {
        case Action::Game:
            BackgroundLoader::LoadGame(levelsToLoad.Get(), delayTransition);
            return;
        case Action::Level:
            BackgroundLoader::LoadNextLevel(delayTransition);
            return;
        case Action::Reload_Level:
            BackgroundLoader::ReloadLevel(delayTransition);
            return;
    }
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::LoadLevel, "Orvelle.Gloamward.LoadLevel", platform::Component)
    .Field("levelsToLoad", &Orvelle::Gloamward::LoadLevel::levelsToLoad)
    .Field("toDo", &Orvelle::Gloamward::LoadLevel::toDo)
    .Field("delayTransition", &Orvelle::Gloamward::LoadLevel::delayTransition)
    .Field("transitionSelect", &Orvelle::Gloamward::LoadLevel::transitionSelect)
    .Check("toDo", "an action from 0 (Game) to 2 (Reload_Level)",
           [](const Orvelle::Gloamward::LoadLevel& l) {
               // The enum can hold an authored integer that it doesn't name, and the switch has no
               // default: a 3 would set the look and load nothing.
               const int action = static_cast<int>(l.toDo);
               return action >= 0 && action <= 2;
           })
    .Method("OnClickEvent", &Orvelle::Gloamward::LoadLevel::OnClickEvent);
