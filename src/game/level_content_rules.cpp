// The content check's rule for level lists: every LevelData must lead to levels that can be
// played. The loader reads a list's scene names as plain strings, so without this a list that
// names a scene nobody can load, or none at all, passes the check and stops the game later.
//
// One line per entry at fault, naming the list's file and the entry:
//   content/resources/Levels/LevelData.asset: [Orvelle.Gloamward.LevelData].levels[2].scenes[0]:
//       no scene named 'Attik'
// The ghost kinds a level asks for, in its list and in its scenes' hiding places, must be in the
// ghost catalogue: an unknown one is left out without a word, and the level may never end.
// Content without a level list (the engine's own test contents) gets no line from here.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/catalogue/ghosts_data.h"
#include "game/catalogue/level_data.h"
#include "game/level_manager.h"
#include "game/object_ghost.h"
#include "platform/authoring/content_check.h"
#include "platform/authoring/resources.h"
#include "platform/authoring/scene_file.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/log.h"

namespace Orvelle::Gloamward {
namespace {

enum class SceneKind { Missing, Broken, NotALevel, Level };

std::string NoKind(const std::string& id) {
    return "no ghost kind " + platform::log::Quoted(id) + " in the ghost catalogue";
}

// Whether `object` or one below it holds the level manager; a hiding place that wants a kind the
// catalogue does not list adds a line (it would never receive a ghost, and the level never end).
bool WalkLevel(const platform::SceneObject& object, const GhostsData* catalogue, const std::string& file,
               std::vector<std::string>& faults) {
    bool manager = object.GetComponent<LevelManager>() != nullptr;
    const auto* place = object.GetComponent<ObjectGhost>();
    if (place != nullptr && catalogue != nullptr && place->SpecifyGhost() &&
        catalogue->GetPrefab(place->idGhost) == nullptr) {
        faults.push_back(file + ": " + object.Path() +
                         "/[Orvelle.Gloamward.ObjectGhost].idGhost: " + NoKind(place->idGhost));
    }
    for (size_t i = 0; i < object.ChildCount(); ++i)
        manager = WalkLevel(object.Child(i), catalogue, file, faults) || manager;
    return manager;
}

// Built and dropped, as the check builds every scene: no hook runs.
SceneKind KindOf(const std::string& name, const GhostsData* catalogue, std::vector<std::string>& faults) {
    if (!platform::SceneLoading::SceneExists(name)) return SceneKind::Missing;
    std::vector<std::unique_ptr<platform::SceneObject>> roots;
    platform::FaultList sceneFaults(platform::SceneDisplayName(name));
    if (!platform::ReadSceneFile(name, roots, sceneFaults)) return SceneKind::Broken;
    bool level = false;
    for (const auto& root : roots)
        level = WalkLevel(*root, catalogue, platform::SceneDisplayName(name), faults) || level;
    return level ? SceneKind::Level : SceneKind::NotALevel;
}

void CheckLevelLists(std::vector<std::string>& faults) {
    const std::vector<LevelData*> lists = platform::Resources::LoadAll<LevelData>();
    if (lists.empty()) return;
    // Kinds are checked against the catalogue the game uses; without one there is nothing to match.
    const GhostsData* catalogue = GhostsData::GetDefaultData();
    std::map<std::string, SceneKind> kinds;  // each scene is built once, however many lists name it
    for (const LevelData* data : lists) {
        const std::string where = platform::ContentFileName("resources/" + data->ResourcePath() + ".asset") +
                                  ": [Orvelle.Gloamward.LevelData].levels";
        if (data->levels.empty()) {
            faults.push_back(where + ": the list holds no level; a game cannot start");
            continue;
        }
        for (size_t i = 0; i < data->levels.size(); ++i) {
            const std::vector<std::string>& ghosts = data->levels[i].selectionGhost;
            for (size_t k = 0; catalogue != nullptr && k < ghosts.size(); ++k) {
                if (catalogue->GetPrefab(ghosts[k]) == nullptr) {
                    faults.push_back(where + "[" + std::to_string(i) + "].selectionGhost[" +
                                     std::to_string(k) + "]: " + NoKind(ghosts[k]));
                }
            }
            const std::vector<std::string>& scenes = data->levels[i].scenes;
            const std::string level = where + "[" + std::to_string(i) + "].scenes";
            if (scenes.empty()) faults.push_back(level + ": the level names no scene to play it in");
            for (size_t j = 0; j < scenes.size(); ++j) {
                const std::string& name = scenes[j];
                const std::string entry = level + "[" + std::to_string(j) + "]: ";
                if (!data->mapScene.empty() && name == data->mapScene) {
                    faults.push_back(entry + platform::log::Quoted(name) +
                                     " is the list's menu scene (mapScene), not a level");
                    continue;
                }
                const auto known = kinds.find(name);
                const SceneKind kind =
                    known != kinds.end() ? known->second : kinds[name] = KindOf(name, catalogue, faults);
                switch (kind) {
                    case SceneKind::Missing:
                        faults.push_back(entry + "no scene named " + platform::log::Quoted(name));
                        break;
                    case SceneKind::Broken:
                        faults.push_back(entry + "scene " + platform::log::Quoted(name) +
                                         " cannot be loaded");
                        break;
                    case SceneKind::NotALevel:
                        faults.push_back(entry + "scene " + platform::log::Quoted(name) +
                                         " holds no Orvelle.Gloamward.LevelManager: it is not a level");
                        break;
                    case SceneKind::Level:
                        break;
                }
            }
        }
    }
}

const bool registered = [] {
    platform::AddContentRule("level lists", &CheckLevelLists);
    return true;
}();

}  // namespace
}  // namespace Orvelle::Gloamward
