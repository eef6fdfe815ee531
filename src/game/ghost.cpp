/*
 * Reacts to a touch, a win or a failure by marking the ghost as not ready and then firing the
 * matching selections.
 */
#include "game/ghost.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void Ghost::OnTouch() {
    // Cleared before firing: if a selection led to OnAnimationEnd at once, clearing afterwards
    // would wipe out the ready mark it had just set.
    ready_ = false;
    FireEach(*this, onTouch);
}

void Ghost::OnWin() {
    ready_ = false;
    FireEach(*this, onWin);
}

void Ghost::OnFail() {
    ready_ = false;
    FireEach(*this, onFail);
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::Ghost, "Orvelle.Gloamward.Ghost", platform::Component)
    .Field("onFail", &Orvelle::Gloamward::Ghost::onFail)
    .Field("onWin", &Orvelle::Gloamward::Ghost::onWin)
    .Field("onTouch", &Orvelle::Gloamward::Ghost::onTouch)
    .Method("OnTouch", &Orvelle::Gloamward::Ghost::OnTouch)
    .Method("OnWin", &Orvelle::Gloamward::Ghost::OnWin)
    .Method("OnFail", &Orvelle::Gloamward::Ghost::OnFail)
    .Method("OnAnimationEnd", &Orvelle::Gloamward::Ghost::OnAnimationEnd);
