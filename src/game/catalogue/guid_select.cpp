/*
 * Resolves an authored id to its display name through the default catalogue on each call, so
 * renaming an entry leaves the stored id valid.
 */
#include "game/catalogue/guid_select.h"

#include "game/catalogue/guid_data.h"
#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

std::string GUIDSelect::Name() const {
    GUIDData* catalogue = GUIDData::GetDefaultData();
    return catalogue != nullptr ? catalogue->NameFromId(value) : std::string();
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GUIDSelect, "Orvelle.Tools.GUIDSelect")
    .Field("value", &Orvelle::Tools::GUIDSelect::value);
