/*
 * Registers both OnTouch classes for authoring, under full names because their short names are
 * equal.
 */
#include "input/relays/on_touch.h"

#include "input/relays/toolkit_on_touch.h"
#include "platform/authoring/reflect.h"

// Both lists are members of the TouchRelay base, reached here through the derived class.
GW_REFLECT(Orvelle::Gloamward::OnTouch, "Orvelle.Gloamward.OnTouch", Orvelle::Gloamward::StateAble)
    .Field("onPress", &Orvelle::Gloamward::OnTouch::onPress)
    .Field("onRelease", &Orvelle::Gloamward::OnTouch::onRelease);

GW_REFLECT(Orvelle::Tarnstep::OnTouch, "Orvelle.Tarnstep.OnTouch", Orvelle::Tools::StateAble)
    .Field("onPress", &Orvelle::Tarnstep::OnTouch::onPress)
    .Field("onRelease", &Orvelle::Tarnstep::OnTouch::onRelease);
