/*
 * Keeps the name and id lists in step with the authored entries and answers lookups from them.
 * Readers compare sizes and call Init on a mismatch, so code that renames an entry in place must
 * call Init itself. The default entry is searched in `_data` directly and needs no cache.
 */
#include "game/catalogue/guids.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

void GUIDs::Init() {
    _ids.resize(_data.size());
    _names.resize(_data.size());
    for (size_t i = 0; i < _data.size(); ++i) {
        _ids[i] = _data[i].id;
        _names[i] = _data[i].name;
    }
}

const std::vector<std::string>& GUIDs::GetIds() {
    if (_ids.size() != _data.size()) Init();
    return _ids;
}

const std::vector<std::string>& GUIDs::GetNames() {
    if (_names.size() != _data.size()) Init();
    return _names;
}

std::string GUIDs::NameFromId(std::string_view id) {
    // Both sizes are checked because the loop is bounded by `_ids` but indexes `_names`.
    if (CachesStale()) Init();
    for (size_t i = 0; i < _ids.size(); ++i) {
        if (_ids[i] == id) return _names[i];
    }
    return {};
}

const GUID* GUIDs::DefaultValue() const {
    for (const GUID& entry : _data) {
        if (entry.id == _defaultValue) return &entry;
    }
    return nullptr;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::GUIDs, "Orvelle.Tools.GUIDs")
    .Field("_data", &Orvelle::Tools::GUIDs::_data)
    .Field("_defaultValue", &Orvelle::Tools::GUIDs::_defaultValue)
    .Field("_names", &Orvelle::Tools::GUIDs::_names)
    .Field("_ids", &Orvelle::Tools::GUIDs::_ids);
