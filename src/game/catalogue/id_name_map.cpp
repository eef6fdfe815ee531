/*
 * Stores id and name pairs in a vector, so both listings share one order and position i in one
 * matches position i in the other.
 */
#include "game/catalogue/id_name_map.h"

namespace Orvelle::Gloamward {

void IdNameMap::Add(std::string id, std::string name) {
    // The check must come before `id` is moved from. Adding "a" as "X" and then as "Y" keeps "X".
    if (Find(id) != nullptr) return;
    entries_.emplace_back(std::move(id), std::move(name));
}

const std::string* IdNameMap::Find(std::string_view id) const {
    for (const auto& [key, name] : entries_) {
        if (key == id) return &name;
    }
    return nullptr;
}

std::vector<std::string> IdNameMap::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(entries_.size());
    for (const auto& entry : entries_)
        keys.push_back(entry.first);
    return keys;
}

std::vector<std::string> IdNameMap::Values() const {
    std::vector<std::string> values;
    values.reserve(entries_.size());
    for (const auto& entry : entries_)
        values.push_back(entry.second);
    return values;
}

}  // namespace Orvelle::Gloamward
