/*
 * Registers both fields of each layer wrapper under its dotted type name, so that index and id can
 * be reached by name.
 */
#include "localisation/layer_enums.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tools::SortingLayerEnum, "Orvelle.Tools.SortingLayerEnum")
    .Field("index", &Orvelle::Tools::SortingLayerEnum::index)
    .Field("id", &Orvelle::Tools::SortingLayerEnum::id);

GW_REFLECT(Orvelle::Tools::LayerMaskEnum, "Orvelle.Tools.LayerMaskEnum")
    .Field("index", &Orvelle::Tools::LayerMaskEnum::index)
    .Field("id", &Orvelle::Tools::LayerMaskEnum::id);
