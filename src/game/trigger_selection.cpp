/*
 * Turns an authored selection into calls on its target interactions. FireEvents resolves the
 * targets if needed and settles the delay or the chance, then FireEventsAll fires each target
 * directly or starts a timer on it. The resolved list is shared by pointer, so a global selection
 * sees what the registry does to it.
 */
#include "game/trigger_selection.h"

#include <utility>

#include "game/interactable_prefab.h"
#include "game/trigger_interaction.h"
#include "platform/authoring/reflect.h"
#include "platform/core/random.h"
#include "play/selector.h"

namespace Orvelle::Gloamward {

void TriggerSelection::FireEvents() {
    if (from.IsNull()) return;
    // A failed global lookup leaves `selection` empty, so the next firing tries again.
    if (!selection) InitSelection();
    float delay = 0.0f;
    switch (typeCondition) {
        case Conditions::Default:
            break;
        case Conditions::Timed:
            delay = min;
            break;
        case Conditions::RangeTimed:
            delay = platform::SharedRandom().Range(min, max);
            break;
        case Conditions::Percentage:
            // One draw decides for all ids and targets together: with `min` at 0.25, a draw of 0.2
            // goes on and 0.3 ends the firing.
            if (platform::SharedRandom().Value() > min) return;
            break;
        default:
            return;
    }
    FireEventsAll(delay);
}

bool TriggerSelection::FiresAtOnce() const { return Orvelle::Tools::ActsAtOnce(typeCondition, min, max); }

// FireEvents calls this only while `selection` is empty, so changing `from` or `useGlobal` after
// targets are resolved has no effect until `selection` is reset.
void TriggerSelection::InitSelection() {
    if (useGlobal) {
        selection = GlobalFire();
    } else {
        selection = std::make_shared<Targets>(Targets{from});
    }
}

std::shared_ptr<TriggerSelection::Targets> TriggerSelection::GlobalFire() const {
    InteractablePrefab* registry = InteractablePrefab::GetDatas();
    if (registry == nullptr) return nullptr;
    const std::string name = registry->GetName(from.Get());
    if (name.empty()) return nullptr;
    return registry->GetTriggerInteraction(name);
}

void TriggerSelection::FireEventsAll(float delay) {
    if (!selection) return;
    // Copies: the firings run game code that may destroy this record, and register or remove
    // copies in the registry's list.
    const std::vector<std::string> ids = triggerSelected;
    const Targets targets = *selection;
    for (const std::string& id : ids) {
        for (const platform::Ref<TriggerInteraction>& target : targets) {
            TriggerInteraction* live = target.Get();
            if (live == nullptr) continue;
            // A Timed selection with `min` at 0 also lands here and fires within the same call,
            // without a routine.
            if (delay == 0.0f) {
                live->FireEvent(id);
            } else {
                // The handle and id are captured by value because the local copies are gone when
                // the timer ends. The handle is looked up again then, as the target may have died
                // meanwhile.
                live->StartRoutine(Timer(delay, [target, id] {
                    if (TriggerInteraction* still = target.Get()) still->FireEvent(id);
                }));
            }
        }
    }
}

// Both parameters are taken by value so that the coroutine keeps its own copies across the wait;
// references could dangle.
platform::Routine TriggerSelection::Timer(float time, std::function<void()> action) {
    co_await platform::Seconds{time};
    if (action) action();
}

void FireEach(const platform::Component& owner, std::vector<TriggerSelection>& list) {
    // `alive` must be tested before `list.size()`, because the list is freed together with its
    // owner.
    const platform::Ref<const platform::Component> alive(&owner);
    for (size_t i = 0; alive && i < list.size(); ++i)
        list[i].FireEvents();
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::TriggerSelection, "Orvelle.Gloamward.TriggerSelection")
    .Field("typeCondition", &Orvelle::Gloamward::TriggerSelection::typeCondition)
    .Field("min", &Orvelle::Gloamward::TriggerSelection::min)
    .Field("max", &Orvelle::Gloamward::TriggerSelection::max)
    .Field("from", &Orvelle::Gloamward::TriggerSelection::from)
    .Field("useGlobal", &Orvelle::Gloamward::TriggerSelection::useGlobal)
    .Field("triggerSelected", &Orvelle::Gloamward::TriggerSelection::triggerSelected)
    .Check("typeCondition", "a condition from 0 (Default) to 3 (Percentage)",
           [](const Orvelle::Gloamward::TriggerSelection& s) {
               // An enum read from data can hold a number with no enumerator, so the check
               // compares it as an int; FireEvents does nothing for such a value.
               const int condition = static_cast<int>(s.typeCondition);
               return condition >= 0 && condition <= 3;
           });
