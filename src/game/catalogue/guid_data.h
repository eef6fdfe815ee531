#pragma once
// `GUIDData`: the general id catalogue, a data asset holding one `GUIDs` list. Its default asset
// (toolkit default-data mechanism) is what `GUIDSelect` names resolve against.

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/guids.h"
#include "game/catalogue/toolkit_scriptable_override.h"

namespace Orvelle::Tools {

class GUIDData : public ScriptableOverride<GUIDData> {
  public:
    GUIDs data;

    void Init() override { data.Init(); }
    std::string NameFromId(std::string_view id) { return data.NameFromId(id); }
    const std::vector<std::string>& GetNames() { return data.GetNames(); }
    const std::vector<std::string>& GetIds() { return data.GetIds(); }
};

}  // namespace Orvelle::Tools
