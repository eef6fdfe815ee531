#include "platform/core/class_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <unordered_map>

#include "platform/core/object.h"

namespace platform {
namespace {

// Filled from static initialisers, hence function-local and never destroyed (objects of other
// static owners are named while they go away). Nodes of an unordered_map stay put, so the cache
// may point into `byType`.
struct Table {
    std::unordered_map<std::type_index, std::string> byType;
    // Lookups by type_info address: unique per type in one program, one pointer hash. Only
    // registered types are remembered.
    std::unordered_map<const std::type_info*, const std::string*> known;
};

Table& Names() {
    static auto* table = new Table;
    return *table;
}

}  // namespace

void RegisterClassName(std::type_index type, std::string_view fullName) {
    Table& t = Names();
    t.byType[type] = std::string(fullName);
    t.known.clear();
}

std::string_view RegisteredClassName(const Object& object) {
    Table& t = Names();
    const std::type_info& type = typeid(object);
    if (const auto it = t.known.find(&type); it != t.known.end()) return *it->second;
    const auto found = t.byType.find(std::type_index(type));
    if (found == t.byType.end()) return {};
    t.known.emplace(&type, &found->second);
    return found->second;
}

std::string ClassName(const Object& object) {
    const std::string_view named = object.TypeName();
    return named.empty() ? CppClassName(typeid(object)) : std::string(named);
}

std::string CppClassName(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace platform
