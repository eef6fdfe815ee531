/*
 * Answers lookups on the toolkit's authored table by walking its lists from the front, with no map
 * or cache to build beforehand, so both searches follow the current content of `typeData` and
 * `enumCorresp`.
 */
#include "game/game_states_database.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

// Compares the whole name, exactly as written, and returns a pointer into the matching entry.
// nullptr means no entry at all, which differs from an entry whose list is empty.
const std::vector<std::string>* GameStatesDatabase::GetStatesOf(std::string_view fullClassName) const {
    for (const TypeStates& entry : typeData) {
        if (entry.type == fullClassName) return &entry.ids;
    }
    return nullptr;
}

// With `enumCorresp` holding "a", "b", "a", the id "a" gives 0, "b" gives 1 and "c" gives -1.
int GameStatesDatabase::EnumCorresp(std::string_view id) const {
    for (size_t i = 0; i < enumCorresp.size(); ++i) {
        if (enumCorresp[i] == id) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GameStatesDatabase::TypeStates, "Orvelle.Tools.GameStatesDatabase.TypeStates")
    .Field("type", &Orvelle::Tools::GameStatesDatabase::TypeStates::type)
    .Field("ids", &Orvelle::Tools::GameStatesDatabase::TypeStates::ids);

GW_REFLECT(Orvelle::Tools::GameStatesDatabase, "Orvelle.Tools.GameStatesDatabase", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Tools::GameStatesDatabase::IsDefault)
    .Field("GUID", &Orvelle::Tools::GameStatesDatabase::guid_)
    .Field("id", &Orvelle::Tools::GameStatesDatabase::id)
    .Field("states", &Orvelle::Tools::GameStatesDatabase::states)
    .Field("enumCorresp", &Orvelle::Tools::GameStatesDatabase::enumCorresp)
    .Field("typeData", &Orvelle::Tools::GameStatesDatabase::typeData)
    .Field("defaultState", &Orvelle::Tools::GameStatesDatabase::defaultState);
