#pragma once
// `LevelData`: the level list, in playing order. Each level names the scenes it may be played in
// (one is drawn at random each time) and the ghost kinds it may use (none listed: every kind of the
// default ghost catalogue).

#include <string>
#include <string_view>
#include <vector>

#include "platform/authoring/data_asset.h"
#include "platform/authoring/object_template.h"

namespace Orvelle::Gloamward {

class LevelData : public platform::DataAsset {
  public:
    struct Tuple {
        std::vector<std::string> scenes;          // scene names; one is loaded for the level
        std::vector<std::string> selectionGhost;  // ghost ids the level may use; empty: all
    };

    std::string mapScene;       // authored with the list; nothing reads it
    std::vector<Tuple> levels;  // the levels in playing order

    // A scene of level `index` (clamped into the list), drawn uniformly from the shared random
    // generator; empty when there are no levels or the level lists no scene.
    std::string GetLevel(int index) const;
    // The templates of the ghosts level `level` may use, without repeats, first occurrence kept;
    // ids the catalogue does not list are left out. Empty for an index out of range or when no
    // ghost catalogue exists.
    std::vector<platform::ObjectTemplate*> GetGhostsLevel(int level) const;
    // True when a level follows `level`.
    bool HasNextLevel(int level) const;
};

}  // namespace Orvelle::Gloamward
