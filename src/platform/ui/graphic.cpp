/*
 * Makes the two authored fields of `Graphic` known to reflection; the tint is not among them.
 */
#include "platform/ui/graphic.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(platform::Graphic, "Graphic", platform::Component)
    .Field("color", &platform::Graphic::color)
    .Field("raycastTarget", &platform::Graphic::raycastTarget);
