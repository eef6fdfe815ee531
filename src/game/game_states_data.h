#pragma once
// `GameStatesData`: the game's game-states table (game default-data mechanism): the states, the
// state that stands for each value of an enumeration, per component class the states in which it is
// active, and the state at start. `MainStates` extends it with the game's own state enumeration.

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/guid.h"
#include "game/catalogue/id_name_map.h"
#include "game/catalogue/scriptable_override.h"

namespace Orvelle::Gloamward {

class GameStatesData : public ScriptableOverride<GameStatesData> {
  public:
    struct TypeStates {
        std::string type;              // full class name, e.g. "Orvelle.Gloamward.ObjectGhost"
        std::vector<std::string> ids;  // the states in which the class is active
    };

    std::vector<Orvelle::Gloamward::GUID> states;  // the states: ids and display names
    std::vector<std::string> enumCorresp;          // state id standing for each enumeration value, by index
    std::vector<TypeStates> typeData;              // per class, its states
    std::string defaultState;                      // the state id at start

    // Rebuilds `StatesName` from `states`, in order.
    void Init() override;
    // id -> display name, in `states` order.
    const IdNameMap& StatesName() const { return statesName_; }
    // The states of the first entry for this full class name, or nullptr when the class has none.
    // Valid while `typeData` is unchanged.
    const std::vector<std::string>* GetStatesOf(std::string_view fullClassName) const;
    // The keys or values of `StatesName`, computed on the first call and kept from then on.
    const std::vector<std::string>& GetIds();
    const std::vector<std::string>& GetNames();

  protected:
    std::vector<std::string> names;  // cache of GetNames
    std::vector<std::string> ids;    // cache of GetIds

  private:
    IdNameMap statesName_;
    bool namesKept_ = false;
    bool idsKept_ = false;
};

}  // namespace Orvelle::Gloamward
