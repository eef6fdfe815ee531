/*
 * Groups live trigger interactions by the name of the object they sit on, so that one template
 * name reaches all its registered copies. GetDatas finds the registry asset and has Init build an
 * empty list per template name; Register and Unregister then keep those lists current. Lookups go
 * through the same map, which EnsureInit builds on demand, while GetPrefabInteraction reads the
 * authored templates directly.
 */
#include "game/interactable_prefab.h"

#include <algorithm>

#include "game/trigger_interaction.h"
#include "platform/authoring/reflect.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "play/interactable_prefab.h"

namespace Orvelle::Gloamward {

void InteractablePrefab::RegisterReset() {
    static const bool registered = [] {
        // Added once per process, however often GetDatas runs. Clearing `datasLoaded` too lets the
        // next call search again even after a search that found nothing.
        platform::Engine::Get().AddResetHook([] {
            datas = {};
            datasLoaded = false;
        });
        return true;
    }();
    (void)registered;
}

InteractablePrefab* InteractablePrefab::GetDatas() {
    RegisterReset();
    // Searched again only when the loaded registry went with the resource cache.
    if (datas.IsNull() && (!datasLoaded || !datas.Id().IsNone())) {
        datasLoaded = true;
        // Emptied before the search so that finding nothing leaves no id behind: later calls then
        // return nullptr without searching the folder again.
        datas = {};
        const std::vector<InteractablePrefab*> found =
            platform::Resources::LoadAll<InteractablePrefab>("InteractablePrefab");
        if (!found.empty()) {
            datas = platform::Ref<InteractablePrefab>(found.front());
            found.front()->Init();
        }
    }
    return datas.Get();
}

InteractablePrefab* InteractablePrefab::Existing() { return datas.Get(); }

void InteractablePrefab::Init() {
    // Replaces any earlier map. A list handed out before stays alive through its shared pointer,
    // but later registrations no longer reach it.
    keyValuePairs.emplace();
    for (std::string& name : Orvelle::Tools::TemplateNames(*this, prefabs))
        keyValuePairs->try_emplace(std::move(name), std::make_shared<Interactions>());
}

void InteractablePrefab::EnsureInit() {
    if (!keyValuePairs) Init();
}

void InteractablePrefab::Register(TriggerInteraction* item) {
    EnsureInit();
    if (item == nullptr) return;
    // The key is the object's name at this moment, so an item must still carry the same name when
    // it is unregistered.
    const auto found = keyValuePairs->find(item->GetSceneObject().Name());
    if (found == keyValuePairs->end()) return;
    const platform::Ref<TriggerInteraction> handle(item);
    Interactions& list = *found->second;
    if (std::find(list.begin(), list.end(), handle) == list.end()) list.push_back(handle);
}

void InteractablePrefab::Unregister(TriggerInteraction* item) {
    EnsureInit();
    if (item == nullptr) return;
    const auto found = keyValuePairs->find(item->GetSceneObject().Name());
    if (found == keyValuePairs->end()) return;
    // By identity: an interaction being destroyed already reads as missing to its handles.
    std::erase_if(*found->second, [item](const platform::Ref<TriggerInteraction>& entry) {
        return entry.Id() == item->Id();
    });
}

std::string InteractablePrefab::GetName(const TriggerInteraction* item) {
    EnsureInit();
    if (item == nullptr || !item->IsLive()) return {};
    const std::string& name = item->GetSceneObject().Name();
    return keyValuePairs->count(name) != 0 ? name : std::string();
}

std::shared_ptr<InteractablePrefab::Interactions> InteractablePrefab::GetTriggerInteraction(
    const std::string& name) {
    EnsureInit();
    const auto found = keyValuePairs->find(name);
    if (found == keyValuePairs->end()) {
        Orvelle::Tools::ReportUnknownTemplate(*this, unknownReported_, name);
        return nullptr;
    }
    // Pruned in place, so every holder of this list sees the change and iterators into it may
    // become invalid.
    std::erase_if(*found->second,
                  [](const platform::Ref<TriggerInteraction>& entry) { return entry.IsNull(); });
    return found->second;
}

std::vector<std::string> InteractablePrefab::GetNames() {
    EnsureInit();
    std::vector<std::string> names;
    // The map is sorted, so names come out in alphabetical order: templates "Lamp" then "Bed" give
    // "Bed", "Lamp".
    for (const auto& [name, interactions] : *keyValuePairs)
        names.push_back(name);
    return names;
}

TriggerInteraction* InteractablePrefab::GetPrefabInteraction(const std::string& name) const {
    for (const auto& prefab : prefabs) {
        TriggerInteraction* interaction = prefab.Get();
        if (interaction != nullptr && interaction->GetSceneObject().Name() == name) return interaction;
    }
    return nullptr;
}

}  // namespace Orvelle::Gloamward

// Only the templates are authored data; the map is rebuilt from them at run time.
GW_REFLECT(Orvelle::Gloamward::InteractablePrefab, "Orvelle.Gloamward.InteractablePrefab",
           platform::DataAsset)
    .Field("prefabs", &Orvelle::Gloamward::InteractablePrefab::prefabs);
