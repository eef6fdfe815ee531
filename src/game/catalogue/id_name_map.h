#pragma once
// `IdNameMap`: the id → display-name lookup that catalogues build from their entries. It keeps the
// insertion order, which is the catalogue's authored order, so that the lists of ids and names come
// out in that order. Catalogues hold a handful of entries, so lookup is a linear walk.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Orvelle::Gloamward {

class IdNameMap {
  public:
    void Clear() { entries_.clear(); }
    // Adds `id` with `name`. Ids are meant to be unique; a repeated id keeps its first name.
    void Add(std::string id, std::string name);
    // The name mapped to `id`, or nullptr. Valid until the map changes.
    const std::string* Find(std::string_view id) const;

    // New arrays of the ids or names, in insertion order.
    std::vector<std::string> Keys() const;
    std::vector<std::string> Values() const;

    size_t Size() const { return entries_.size(); }

  private:
    std::vector<std::pair<std::string, std::string>> entries_;
};

}  // namespace Orvelle::Gloamward
