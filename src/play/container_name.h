#pragma once
// `ContainerName`: the id a container is known by, authored as `{"value": "<id>"}`, the same shape
// as the id catalogue's `GUIDSelect`.
//
// Why not `GUIDSelect` itself: the id catalogue lives in the game library, which builds on this
// one (trigger selections reach controllers through selectors), so this library cannot read it.
// The catalogue's owner installs the lookup of display names with SetNameResolver; until then
// every name is empty, as it is for an id the catalogue does not list.

#include <string>
#include <string_view>

namespace Orvelle::Tools {

struct ContainerName {
    std::string value;  // the id

    // The display name of `value`; empty when no resolver is installed or the id is not listed.
    std::string Name() const;

    // The display name of an id in the id catalogue. Plain function, installed once at start-up.
    using NameResolver = std::string (*)(std::string_view id);
    // Installs `resolver` (nullptr removes it); answers the one it replaced.
    static NameResolver SetNameResolver(NameResolver resolver);
};

}  // namespace Orvelle::Tools
