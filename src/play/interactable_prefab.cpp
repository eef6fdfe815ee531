/*
 * Keeps, for each template name, the live controllers that registered under it, and answers
 * lookups by that name. Operations that use the map go through EnsureInit first, so it is built on
 * first use and built again when the number of templates changes; GetPrefabInteraction reads the
 * authored list directly. Controllers are matched by the name of their scene object, so a copy
 * must carry its template's name to be reached. Left-out templates and unknown names end in the
 * log, not in an exception.
 */
#include "play/interactable_prefab.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "play/interaction.h"

namespace Orvelle::Tools {
namespace {

std::string RegistryName(const platform::DataAsset& registry) {
    return platform::log::Quoted(registry.ResourcePath().empty() ? registry.Name() : registry.ResourcePath());
}

}  // namespace

void ReportLeftOutTemplate(const platform::DataAsset& registry, size_t index, std::string_view why) {
    platform::log::Error("interaction registry " + RegistryName(registry) + ": prefabs[" +
                         std::to_string(index) + "] " + std::string(why) +
                         "; left out, the other templates stay addressable");
}

void ReportUnknownTemplate(const platform::DataAsset& registry, std::set<std::string, std::less<>>& reported,
                           std::string_view name) {
    // The set belongs to the caller, so each registry remembers its own names; without it a lookup
    // repeated every frame would log every frame.
    if (reported.find(name) != reported.end()) return;
    reported.emplace(name);
    platform::log::Error("interaction registry " + RegistryName(registry) + ": no template named " +
                         platform::log::Quoted(name) + "; nothing is registered under it");
}

void InteractablePrefab::Init() {
    keyValuePairs.emplace();
    // The full length is kept, left-out entries included: with 5 entries of which 2 are left out,
    // the map has 3 keys and this is 5. Comparing against the key count instead would rebuild, and
    // so empty the lists, at every call.
    builtFrom_ = prefabs.size();
    for (std::string& name : TemplateNames(*this, prefabs))
        keyValuePairs->try_emplace(std::move(name));
}

void InteractablePrefab::EnsureInit() {
    if (!keyValuePairs || builtFrom_ != prefabs.size()) Init();
}

void InteractablePrefab::Register(InteractionController* controller) {
    EnsureInit();
    if (controller == nullptr) return;
    const auto found = keyValuePairs->find(std::string(controller->GetSceneObject().Name()));
    // Not an error: every interaction controller registers on creation, also one whose object
    // comes from no template.
    if (found == keyValuePairs->end()) return;
    const platform::Ref<InteractionController> handle(controller);
    // Registering twice keeps one entry, so a send to all copies reaches each controller once.
    if (std::find(found->second.begin(), found->second.end(), handle) == found->second.end())
        found->second.push_back(handle);
}

void InteractablePrefab::Unregister(InteractionController* controller) {
    EnsureInit();
    if (controller == nullptr) return;
    const auto found = keyValuePairs->find(std::string(controller->GetSceneObject().Name()));
    if (found == keyValuePairs->end()) return;
    // By identity: a controller being destroyed already reads as missing to its handles.
    std::erase_if(found->second, [controller](const platform::Ref<InteractionController>& entry) {
        return entry.Id() == controller->Id();
    });
}

std::string InteractablePrefab::GetName(const InteractionController* controller) {
    EnsureInit();
    if (controller == nullptr || !controller->IsLive()) return {};
    std::string name(controller->GetSceneObject().Name());
    return keyValuePairs->count(name) != 0 ? name : std::string();
}

const InteractablePrefab::Controllers& InteractablePrefab::GetTriggerInteraction(const std::string& name) {
    // Static, so that the reference returned for an unknown name stays valid after the call.
    static const Controllers none;
    EnsureInit();
    const auto found = keyValuePairs->find(name);
    if (found == keyValuePairs->end()) {
        ReportUnknownTemplate(*this, unknownReported_, name);
        return none;
    }
    // The caller gets a reference to this very list, which a later Register, Unregister or rebuild
    // changes; copy it before running game code, as Selector::Targets does.
    std::erase_if(found->second,
                  [](const platform::Ref<InteractionController>& entry) { return entry.IsNull(); });
    return found->second;
}

std::vector<std::string> InteractablePrefab::GetNames() {
    EnsureInit();
    std::vector<std::string> names;
    for (const auto& [name, controllers] : *keyValuePairs)
        names.push_back(name);
    return names;
}

// Answers the authored template itself, not one of the copies registered under its name.
InteractionController* InteractablePrefab::GetPrefabInteraction(const std::string& name) {
    for (const auto& prefab : prefabs) {
        InteractionController* controller = prefab.Get();
        if (controller != nullptr && controller->GetSceneObject().Name() == name) return controller;
    }
    return nullptr;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::InteractablePrefab, "Orvelle.Tools.InteractablePrefab", platform::DataAsset)
    .Field("IsDefault", &Orvelle::Tools::InteractablePrefab::IsDefault)
    .Field("GUID", &Orvelle::Tools::InteractablePrefab::guid_)
    .Field("id", &Orvelle::Tools::InteractablePrefab::id)
    .Field("prefabs", &Orvelle::Tools::InteractablePrefab::prefabs);
