/*
 * Checks the back input each frame and passes a press on to the authored event list through
 * InvokeGuarded.
 */
#include "game/home_button.h"

#include "game/guarded_events.h"
#include "platform/authoring/reflect.h"
#include "platform/input/input.h"
#include "platform/input/key_code.h"

namespace Orvelle::Gloamward {

void HomeButton::OnFrame() {
    const platform::Input& input = platform::Input::Get();
    // The tests are joined into one condition, so a press that several of them see still invokes
    // the list once in that frame.
    if (input.KeyWentDown(platform::KeyCode::Escape) ||
        input.ButtonWentDown(platform::Input::kCancelButton) || input.KeyWentDown("escape")) {
        InvokeGuarded(*this, onPressBack, "onPressBack");
    }
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::HomeButton, "Orvelle.Gloamward.HomeButton", platform::Component)
    .Field("onPressBack", &Orvelle::Gloamward::HomeButton::onPressBack);
