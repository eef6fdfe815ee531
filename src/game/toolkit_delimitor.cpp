/*
 * Registers the toolkit limiter with reflection, its fields supplied by a macro.
 */
#include "game/toolkit_delimitor.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tarnstep::Delimitor, "Orvelle.Tarnstep.Delimitor", platform::Component)
    .GW_DELIMITOR_FIELDS(Orvelle::Tarnstep::Delimitor);
