/*
 * Looks up display names through one replaceable function pointer shared by all ContainerName
 * values, and registers the id for authoring.
 */
#include "play/container_name.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

namespace {
ContainerName::NameResolver g_resolver = nullptr;
}  // namespace

std::string ContainerName::Name() const { return g_resolver != nullptr ? g_resolver(value) : std::string(); }

ContainerName::NameResolver ContainerName::SetNameResolver(NameResolver resolver) {
    // Handed back so that a caller can reinstall it later.
    const NameResolver previous = g_resolver;
    g_resolver = resolver;
    return previous;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::ContainerName, "Orvelle.Tools.ContainerName")
    .Field("value", &Orvelle::Tools::ContainerName::value);
