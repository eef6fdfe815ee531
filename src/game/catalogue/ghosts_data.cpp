/*
 * Serves the ghost catalogue from the authored entries in two ways. Listing ids or names goes
 * through the `ids` map, which is built on first need, while looking up a template or name by id
 * walks `data` directly. The lookups therefore work before Init and see edits to `data` at once;
 * the lists change only when Init runs again.
 */
#include "game/catalogue/ghosts_data.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

void GhostsData::Init() {
    ids.Clear();
    // The map skips a repeated id, so the lists agree with the lookups below, which also stop at
    // the first match.
    for (const GhostGUID& entry : data)
        ids.Add(entry.id, entry.name);
    idsBuilt_ = true;
}

std::vector<std::string> GhostsData::GetIds() {
    if (!idsBuilt_) Init();
    return ids.Keys();
}

std::vector<std::string> GhostsData::GetNames() {
    if (!idsBuilt_) Init();
    return ids.Values();
}

platform::ObjectTemplate* GhostsData::GetPrefab(std::string_view id) const {
    for (const GhostGUID& entry : data) {
        if (entry.id == id) return entry.prefab.Get();
    }
    return nullptr;
}

std::string GhostsData::GetNameFromId(std::string_view id) const {
    for (const GhostGUID& entry : data) {
        if (entry.id == id) return entry.name;
    }
    return {};
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::GhostsData::GhostGUID, "Orvelle.Gloamward.GhostsData.GhostGUID")
    .Field("prefab", &Orvelle::Gloamward::GhostsData::GhostGUID::prefab)
    .Field("id", &Orvelle::Gloamward::GhostsData::GhostGUID::id)
    .Field("name", &Orvelle::Gloamward::GhostsData::GhostGUID::name);

GW_REFLECT(Orvelle::Gloamward::GhostsData, "Orvelle.Gloamward.GhostsData", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Gloamward::GhostsData::IsDefault)
    .Field("GUID", &Orvelle::Gloamward::GhostsData::guid_)
    .Field("data", &Orvelle::Gloamward::GhostsData::data);
