#pragma once
// `GameStatesDatabase`: the toolkit's game-states table (toolkit default-data mechanism): the
// states, the state that stands for each value of an enumeration, and per component class the
// states in which components of that class are active.

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/guids.h"
#include "game/catalogue/toolkit_scriptable_override.h"

namespace Orvelle::Tools {

class GameStatesDatabase : public ScriptableOverride<GameStatesDatabase> {
  public:
    struct TypeStates {
        std::string type;              // full class name, e.g. "Orvelle.Tarnstep.CameraRig"
        std::vector<std::string> ids;  // the states in which the class is active
    };

    GUIDs states;                          // the states: ids and display names
    std::vector<std::string> enumCorresp;  // state id standing for each enumeration value, by index
    std::vector<TypeStates> typeData;      // per class, its states
    std::string defaultState;              // the state id at start

    void Init() override {}
    // The states of the first entry for this full class name, or nullptr when the class has none.
    // Valid while `typeData` is unchanged.
    const std::vector<std::string>* GetStatesOf(std::string_view fullClassName) const;
    // The index of the first `enumCorresp` entry equal to `id`, or -1.
    int EnumCorresp(std::string_view id) const;
    const std::vector<std::string>& GetIds() { return states.GetIds(); }
    const std::vector<std::string>& GetNames() { return states.GetNames(); }
};

}  // namespace Orvelle::Tools
