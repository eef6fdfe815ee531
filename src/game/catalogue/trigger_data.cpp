/*
 * Answers id and name queries from a map that is built out of the authored `data` by the first
 * query, or earlier by Init. Entries changed in `data` afterwards stay unseen until Init runs
 * again.
 */
#include "game/catalogue/trigger_data.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void TriggerData::Init() {
    // Emptied first so that a repeated Init rebuilds the map instead of adding to the old one.
    ids.Clear();
    for (const auto& entry : data)
        ids.Add(entry.id, entry.name);
    idsBuilt_ = true;
}

std::vector<std::string> TriggerData::GetIds() {
    if (!idsBuilt_) Init();
    return ids.Keys();
}

std::vector<std::string> TriggerData::GetNames() {
    if (!idsBuilt_) Init();
    return ids.Values();
}

std::optional<std::string> TriggerData::NameFromId(std::string_view id) {
    if (!idsBuilt_) Init();
    if (const std::string* name = ids.Find(id)) return *name;
    return std::nullopt;
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::TriggerData, "Orvelle.Gloamward.TriggerData", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Gloamward::TriggerData::IsDefault)
    .Field("GUID", &Orvelle::Gloamward::TriggerData::guid_)
    .Field("data", &Orvelle::Gloamward::TriggerData::data);
