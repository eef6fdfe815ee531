#pragma once
// `GUIDs`: an authored list of id entries with the id of its default entry, and name and id caches
// kept in entry order. The caches are rebuilt whenever their length no longer matches the entries
// (an entry appended or removed); an entry edited in place is not noticed until then.

#include <string>
#include <string_view>
#include <vector>

#include "game/catalogue/guid.h"

namespace Orvelle::Tools {

struct GUIDs {
    std::vector<GUID> _data;          // the entries, in authored order
    std::string _defaultValue;        // id of the default entry
    std::vector<std::string> _names;  // cache: names in entry order
    std::vector<std::string> _ids;    // cache: ids in entry order

    // Fills both caches from `_data`, in order.
    void Init();
    // The caches, rebuilt first when stale. Valid until the next call that rebuilds them.
    const std::vector<std::string>& GetIds();
    const std::vector<std::string>& GetNames();
    // The name of the first entry with this id; empty when the id is not listed.
    std::string NameFromId(std::string_view id);
    // The first entry whose id is `_defaultValue`, or nullptr. Valid while `_data` is unchanged.
    const GUID* DefaultValue() const;

  private:
    bool CachesStale() const { return _names.size() != _data.size() || _ids.size() != _data.size(); }
};

}  // namespace Orvelle::Tools
