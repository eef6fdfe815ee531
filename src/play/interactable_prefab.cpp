/*
 * Keeps a list of registered controllers for each template name. The map is built on first use
 * from `prefabs`, and only Init adds keys, so registering under another name does nothing. Lookups
 * read the same map, except GetPrefabInteraction, which searches the templates themselves.
 */
#include "play/interactable_prefab.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "play/interaction.h"

namespace Orvelle::Tools {

void InteractablePrefab::Init() {
    keyValuePairs.emplace();
    for (const auto& prefab : prefabs) {
        if (const InteractionController* controller = prefab.Get())
            keyValuePairs->try_emplace(std::string(controller->GetSceneObject().Name()));
    }
}

void InteractablePrefab::EnsureInit() {
    // Compares counts only. Three entries need three keys; a missing template or a repeated name
    // gives fewer, and the map is then rebuilt on the next call as well.
    if (!keyValuePairs || keyValuePairs->size() != prefabs.size()) Init();
}

void InteractablePrefab::Register(InteractionController* controller) {
    EnsureInit();
    if (controller == nullptr) return;
    const auto found = keyValuePairs->find(std::string(controller->GetSceneObject().Name()));
    if (found == keyValuePairs->end()) return;
    const platform::Ref<InteractionController> handle(controller);
    // A controller registered twice is stored once, so whoever walks the list meets it a single
    // time.
    if (std::find(found->second.begin(), found->second.end(), handle) == found->second.end())
        found->second.push_back(handle);
}

void InteractablePrefab::Unregister(InteractionController* controller) {
    EnsureInit();
    if (controller == nullptr) return;
    // Finds the list by the object's present name, so the object must still bear the name it
    // registered under.
    const auto found = keyValuePairs->find(std::string(controller->GetSceneObject().Name()));
    if (found == keyValuePairs->end()) return;
    // By identity: a controller being destroyed already reads as missing to its handles.
    std::erase_if(found->second, [controller](const platform::Ref<InteractionController>& entry) {
        return entry.Id() == controller->Id();
    });
}

std::string InteractablePrefab::GetName(const InteractionController* controller) {
    EnsureInit();
    // Liveness is tested before the scene object is touched; a destroyed controller gets the same
    // empty answer as none.
    if (controller == nullptr || !controller->IsLive()) return {};
    std::string name(controller->GetSceneObject().Name());
    return keyValuePairs->count(name) != 0 ? name : std::string();
}

InteractablePrefab::Controllers& InteractablePrefab::GetTriggerInteraction(const std::string& name) {
    EnsureInit();
    const auto found = keyValuePairs->find(name);
    if (found == keyValuePairs->end()) {
        throw std::out_of_range("no interaction template named " + platform::log::Quoted(name) +
                                " in the interaction registry");
    }
    std::erase_if(found->second,
                  [](const platform::Ref<InteractionController>& entry) { return entry.IsNull(); });
    // The reference points into the map, so it must not be kept across a rebuild: Init replaces
    // the map and destroys this list.
    return found->second;
}

std::vector<std::string> InteractablePrefab::GetNames() {
    EnsureInit();
    std::vector<std::string> names;
    // The map is sorted, so the names come out in string order, each once, and not in the order of
    // `prefabs`.
    for (const auto& [name, controllers] : *keyValuePairs)
        names.push_back(name);
    return names;
}

InteractionController* InteractablePrefab::GetPrefabInteraction(const std::string& name) {
    // Returns the template and not a registered copy, so it needs no map and leaves the
    // registrations alone.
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
