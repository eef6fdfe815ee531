/*
 * Picks what a level is played with: a random scene from its list, and the ghost templates its ids
 * resolve to through the default ghost catalogue. Scene lookup clamps a bad index, whereas ghost
 * lookup answers an empty list for it.
 */
#include "game/catalogue/level_data.h"

#include <algorithm>

#include "game/catalogue/ghosts_data.h"
#include "platform/authoring/reflect.h"
#include "platform/core/random.h"

namespace Orvelle::Gloamward {

std::string LevelData::GetLevel(int index) const {
    if (levels.empty()) return {};
    const int last = static_cast<int>(levels.size()) - 1;
    // With three levels, index 7 gives level 2 and index -1 gives level 0. The empty check above
    // keeps the upper bound from falling below the lower one.
    const Tuple& level = levels[static_cast<size_t>(std::clamp(index, 0, last))];
    if (level.scenes.empty()) return {};
    const int pick = platform::SharedRandom().Range(0, static_cast<int>(level.scenes.size()));
    return level.scenes[static_cast<size_t>(pick)];
}

std::vector<platform::ObjectTemplate*> LevelData::GetGhostsLevel(int level) const {
    std::vector<platform::ObjectTemplate*> templates;
    if (level < 0 || static_cast<size_t>(level) >= levels.size()) return templates;
    GhostsData* catalogue = GhostsData::GetDefaultData();
    if (catalogue == nullptr) return templates;

    const std::vector<std::string>& selection = levels[static_cast<size_t>(level)].selectionGhost;
    const std::vector<std::string> ids = selection.empty() ? catalogue->GetIds() : selection;
    for (const std::string& id : ids) {
        platform::ObjectTemplate* prefab = catalogue->GetPrefab(id);
        // Repeats are judged by template, not id, so two ids sharing one template add it once.
        if (prefab != nullptr && std::find(templates.begin(), templates.end(), prefab) == templates.end()) {
            templates.push_back(prefab);
        }
    }
    return templates;
}

// The size is cast before subtracting, so an empty list gives -1 rather than wrapping around, and
// level 0 has no successor.
bool LevelData::HasNextLevel(int level) const { return level < static_cast<int>(levels.size()) - 1; }

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::LevelData::Tuple, "Orvelle.Gloamward.LevelData.Tuple")
    .Field("scenes", &Orvelle::Gloamward::LevelData::Tuple::scenes)
    .Field("selectionGhost", &Orvelle::Gloamward::LevelData::Tuple::selectionGhost);

GW_REFLECT(Orvelle::Gloamward::LevelData, "Orvelle.Gloamward.LevelData", platform::DataAsset)
    .Field("mapScene", &Orvelle::Gloamward::LevelData::mapScene)
    .Field("levels", &Orvelle::Gloamward::LevelData::levels);
