/*
 * Turns the authored `states` list into an id-to-name map and answers lookups on it. Init fills
 * the map, and GetIds and GetNames run Init themselves when the map is still empty, so callers
 * need no set order. GetStatesOf reads `typeData` directly and does not depend on Init.
 */
#include "game/game_states_data.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Gloamward {

// Clears first, so that a second run leaves no entries from the earlier one.
void GameStatesData::Init() {
    statesName_.Clear();
    for (const auto& state : states)
        statesName_.Add(state.id, state.name);
}

// The pointer leads into `typeData`, not to a copy. An entry with an empty list still gives a
// pointer; nullptr means that no entry matched.
const std::vector<std::string>* GameStatesData::GetStatesOf(std::string_view fullClassName) const {
    for (const TypeStates& entry : typeData) {
        if (entry.type == fullClassName) return &entry.ids;
    }
    return nullptr;
}

const std::vector<std::string>& GameStatesData::GetIds() {
    // A flag, not a test for an empty list, marks the work as done: a table without states keeps
    // its empty result too.
    if (!idsKept_) {
        // An asset used before its class was loaded has not had Init yet.
        if (statesName_.Size() == 0) Init();
        ids = statesName_.Keys();
        idsKept_ = true;
    }
    return ids;
}

const std::vector<std::string>& GameStatesData::GetNames() {
    if (!namesKept_) {
        if (statesName_.Size() == 0) Init();
        names = statesName_.Values();
        namesKept_ = true;
    }
    return names;
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::GameStatesData::TypeStates, "Orvelle.Gloamward.GameStatesData.TypeStates")
    .Field("type", &Orvelle::Gloamward::GameStatesData::TypeStates::type)
    .Field("ids", &Orvelle::Gloamward::GameStatesData::TypeStates::ids);

GW_REFLECT(Orvelle::Gloamward::GameStatesData, "Orvelle.Gloamward.GameStatesData", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Gloamward::GameStatesData::IsDefault)
    .Field("GUID", &Orvelle::Gloamward::GameStatesData::guid_)
    .Field("states", &Orvelle::Gloamward::GameStatesData::states)
    .Field("enumCorresp", &Orvelle::Gloamward::GameStatesData::enumCorresp)
    .Field("typeData", &Orvelle::Gloamward::GameStatesData::typeData)
    .Field("defaultState", &Orvelle::Gloamward::GameStatesData::defaultState);
