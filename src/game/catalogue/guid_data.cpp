/*
 * Registers the id catalogue asset with reflection; the member `guid_` is exposed under the field
 * name "GUID".
 */
#include "game/catalogue/guid_data.h"

#include "platform/authoring/reflect.h"

GW_REFLECT(Orvelle::Tools::GUIDData, "Orvelle.Tools.GUIDData", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Tools::GUIDData::IsDefault)
    .Field("GUID", &Orvelle::Tools::GUIDData::guid_)
    .Field("id", &Orvelle::Tools::GUIDData::id)
    .Field("data", &Orvelle::Tools::GUIDData::data);
