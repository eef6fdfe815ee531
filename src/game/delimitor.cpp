/*
 * Registers the game's limiter with the shared list of authored fields and range checks.
 */
#include "game/delimitor.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Gloamward::Delimitor, "Orvelle.Gloamward.Delimitor", platform::Component)
    .GW_DELIMITOR_FIELDS(Orvelle::Gloamward::Delimitor);
