/*
 * Answers a trigger id by running the matching entries, and ties the component's lifetime to the
 * shared registry through which global selections reach it. Because each step of a firing can call
 * back into game code, the walk holds a weak handle to itself and goes by index, testing both
 * again after calls out.
 */
#include "game/trigger_interaction.h"

#include <algorithm>

#include "game/guarded_events.h"
#include "game/interactable_prefab.h"
#include "platform/core/log.h"
#include "play/firing_guard.h"

namespace Orvelle::Gloamward {

void TriggerInteraction::FireEvent(const std::string& idToFire) {
    // A copy: the argument may live in a list that the firing changes.
    const std::string id = idToFire;
    // Entries that fire this very id here again, at once, are refused (firing_guard.h).
    const Orvelle::Tools::FiringGuard firing(Id(), id, GetSceneObject(), "fire");
    if (!firing) return;
    const platform::Ref<TriggerInteraction> self(this);
    // `self` is tested before `interactions` is touched, since the list is a member and goes with
    // the component. An index survives the list growing or shrinking during a call, where an
    // iterator might not.
    for (size_t i = 0; self && i < interactions.size(); ++i) {
        if (interactions[i].idTriggerType != id) continue;
        Orvelle::Tools::Extensions::Play(&interactions[i].triggers);
        for (size_t j = 0; self && i < interactions.size() && j < interactions[i].selections.size(); ++j) {
            // This reference is good only up to the call below, which may change or free the list;
            // the loop condition looks everything up afresh.
            TriggerSelection& selection = interactions[i].selections[j];
            if (selection.From().Id() == Id()) continue;  // an entry never re-fires itself
            selection.FireEvents();
        }
        if (!self || i >= interactions.size()) return;
        InvokeGuarded(*this, interactions[i].events, "FireEvent(" + platform::log::Quoted(id) + ")");
    }
}

// Entries with ids a, b, a give a, b. An empty list is not cached, so asking before entries exist
// does not fix the answer; once cached, later changes to `interactions` do not show unless `ids`
// is cleared.
std::vector<std::string> TriggerInteraction::GetUsedIds() {
    if (ids) return *ids;
    if (interactions.empty()) return {};
    std::vector<std::string> used;
    for (const Tuple& entry : interactions) {
        if (std::find(used.begin(), used.end(), entry.idTriggerType) == used.end())
            used.push_back(entry.idTriggerType);
    }
    ids = used;
    return used;
}

void TriggerInteraction::OnCreate() {
    if (InteractablePrefab* registry = InteractablePrefab::GetDatas()) registry->Register(this);
}

void TriggerInteraction::OnDestroy() {
    // Never loads the registry while tearing down: without one nothing registered.
    if (InteractablePrefab* registry = InteractablePrefab::Existing()) registry->Unregister(this);
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::TriggerInteraction::Tuple, "Orvelle.Gloamward.TriggerInteraction.Tuple")
    .Field("idTriggerType", &Orvelle::Gloamward::TriggerInteraction::Tuple::idTriggerType)
    .Field("triggers", &Orvelle::Gloamward::TriggerInteraction::Tuple::triggers)
    .Field("selections", &Orvelle::Gloamward::TriggerInteraction::Tuple::selections)
    .Field("events", &Orvelle::Gloamward::TriggerInteraction::Tuple::events);

GW_REFLECT(Orvelle::Gloamward::TriggerInteraction, "Orvelle.Gloamward.TriggerInteraction",
           platform::Component)
    .Field("interactions", &Orvelle::Gloamward::TriggerInteraction::interactions)
    .Method("FireEvent", &Orvelle::Gloamward::TriggerInteraction::FireEvent);
