#pragma once
// `TriggerData`: the catalogue of trigger ids that trigger selections fire and interactions answer
// to (game default-data mechanism).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/guid.h"
#include "game/catalogue/id_name_map.h"
#include "game/catalogue/scriptable_override.h"

namespace Orvelle::Gloamward {

class TriggerData : public ScriptableOverride<TriggerData> {
  public:
    std::vector<Orvelle::Gloamward::GUID> data;  // the trigger ids, in authored order
    IdNameMap ids;                               // built by Init: id -> name, in `data` order

    void Init() override;
    std::vector<std::string> GetIds();
    std::vector<std::string> GetNames();
    // The name mapped to `id`, or nothing when the id is not listed.
    std::optional<std::string> NameFromId(std::string_view id);

  private:
    bool idsBuilt_ = false;
};

}  // namespace Orvelle::Gloamward
