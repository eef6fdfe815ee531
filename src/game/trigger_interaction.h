#pragma once
// `TriggerInteraction`: what a trigger selection aims at. Each entry answers one trigger id with
// animation triggers, further trigger selections and an event list; firing an id runs every entry
// of that id, in order (several entries may share an id).
//
// An interaction is in the game's interaction registry (interactable_prefab.h) from its creation
// to its destruction, under its object's name, when that name is a template name of the registry.
//
// Firing runs game code, which may destroy this interaction: the walk re-checks it after every
// call out and stops once it is gone. A firing of an id that is already firing here (entries that
// fire each other with no delay) is refused, with one log line (play/firing_guard.h). An event list that throws is logged (class and object path)
// and the next entry runs.

#include <optional>
#include <string>
#include <vector>

#include "game/trigger_selection.h"
#include "platform/authoring/event_list.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component.h"
#include "play/data_enum_animation.h"

namespace Orvelle::Gloamward {

class TriggerInteraction : public platform::Component {
  public:
    struct Tuple {
        std::string idTriggerType;                               // the id this entry answers to
        std::vector<Orvelle::Tools::AnimationTrigger> triggers;  // played first
        std::vector<TriggerSelection> selections;                // fired next, but never one aimed back here
        platform::EventList events;                              // invoked last
    };

    std::vector<Tuple> interactions;              // authored
    std::optional<std::vector<std::string>> ids;  // cache of GetUsedIds

    // Runs every entry whose id is `idToFire`, in order: its triggers, then its selections whose
    // target is not this very interaction, then its event list. Nothing while `idToFire` is
    // already firing here.
    void FireEvent(const std::string& idToFire);
    // The ids of the entries without repeats, first occurrence first; cached once there are entries.
    std::vector<std::string> GetUsedIds();

  protected:
    void OnCreate() override;
    void OnDestroy() override;
};

}  // namespace Orvelle::Gloamward
