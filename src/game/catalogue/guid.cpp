/*
 * Registers the toolkit and game id records with reflection under separate type names, each
 * exposing its name and id.
 */
#include "game/catalogue/guid.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tools::GUID, "Orvelle.Tools.GUID")
    .Field("name", &Orvelle::Tools::GUID::name)
    .Field("id", &Orvelle::Tools::GUID::id);

GW_REFLECT(Orvelle::Gloamward::GUID, "Orvelle.Gloamward.GUID")
    .Field("name", &Orvelle::Gloamward::GUID::name)
    .Field("id", &Orvelle::Gloamward::GUID::id);
