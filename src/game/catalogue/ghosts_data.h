#pragma once
// `GhostsData`: the catalogue of ghost kinds (game default-data mechanism): per kind a stable id,
// a display name and the object template the ghost is made from.
//
// Lookups require an id the catalogue lists; an unlisted id answers no template and an empty name.

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/id_name_map.h"
#include "game/catalogue/scriptable_override.h"
#include "platform/authoring/object_template.h"
#include "platform/core/ref.h"

namespace Orvelle::Gloamward {

class GhostsData : public ScriptableOverride<GhostsData> {
  public:
    struct GhostGUID {
        platform::Ref<platform::ObjectTemplate> prefab;  // carries the Ghost component (root or below)
        std::string id;                                  // unique within the catalogue
        std::string name;                                // display name
    };

    std::vector<GhostGUID> data;  // the ghost kinds, in authored order
    IdNameMap ids;                // built by Init: id -> name, in `data` order

    void Init() override;
    std::vector<std::string> GetIds();
    std::vector<std::string> GetNames();
    // The template of the first entry with this id, or nullptr.
    platform::ObjectTemplate* GetPrefab(std::string_view id) const;
    // The name of the first entry with this id, or empty.
    std::string GetNameFromId(std::string_view id) const;

  private:
    bool idsBuilt_ = false;
};

}  // namespace Orvelle::Gloamward
