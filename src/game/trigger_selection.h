#pragma once
// `TriggerSelection`: the game's one way of making things happen on screen. It names trigger ids
// (of the trigger catalogue) and a target `TriggerInteraction`; firing it makes the target run
// what it has authored for each id, at once, after a delay, or with a probability:
//
//   Default     at once
//   Timed       after `min` seconds of game clock
//   RangeTimed  after one delay drawn from [`min`, `max`], shared by every target of the firing
//   Percentage  at once with the chance `min` (0 to 1), else not at all
//
// With `useGlobal`, `from` is an object template listed in the game's interaction registry
// (interactable_prefab.h) and the targets are its live copies. The targets are resolved on the
// first firing and kept: a global selection keeps the registry's own list, so copies made or
// destroyed later show; another keeps its single target for good.
//
// A delayed firing is a routine of the target: it never happens when the target is deactivated
// or destroyed first.
//
// Firing runs game code, which may destroy the component that holds this record (and so the
// record itself): a firing reads everything it needs before its first call out and never touches
// the record afterwards. Holders walk their lists with FireEach below.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"

namespace Orvelle::Gloamward {

class TriggerInteraction;

class TriggerSelection {
  public:
    enum class Conditions { Default = 0, Timed = 1, RangeTimed = 2, Percentage = 3 };
    using Targets = std::vector<platform::Ref<TriggerInteraction>>;

    Conditions typeCondition = Conditions::Default;  // authored
    float min = 0.0f;  // authored: the delay (Timed, RangeTimed) or the chance (Percentage)
    float max = 0.0f;  // authored: the upper delay bound (RangeTimed)
    platform::Ref<TriggerInteraction> from;    // authored: the target, or with useGlobal a template
    std::shared_ptr<Targets> selection;        // the resolved targets; none until the first firing
    bool useGlobal = false;                    // authored
    std::vector<std::string> triggerSelected;  // authored: the ids to fire, in order

    const platform::Ref<TriggerInteraction>& From() const { return from; }
    // Firing can reach the targets at once (Orvelle::Tools::ActsAtOnce): what content checks
    // read to find cycles.
    bool FiresAtOnce() const;

    // Nothing without `from`; otherwise resolves the targets once and fires by the condition.
    void FireEvents();
    // `selection` becomes GlobalFire() with useGlobal, else a list of `from` alone.
    void InitSelection();
    // The registry's live list for the template `from`, or none when `from` is no listed template
    // (or there is no registry).
    std::shared_ptr<Targets> GlobalFire() const;
    // Every id in order, each on every target in order: at once when `delay` is exactly 0, else
    // on a Timer of the target itself. Without resolved targets, nothing.
    void FireEventsAll(float delay);
    // Waits `time` seconds of game clock, then calls `action`.
    static platform::Routine Timer(float time, std::function<void()> action);
};

// Fires every selection of `list`, a field of the component `owner`, in order. The walk goes by
// index and re-reads the length; it ends as soon as `owner` is gone, since the list went with it.
void FireEach(const platform::Component& owner, std::vector<TriggerSelection>& list);

}  // namespace Orvelle::Gloamward
