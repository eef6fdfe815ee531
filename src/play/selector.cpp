/*
 * Turns an authored rule (a condition, a controller and a list of ids with actions) into calls on
 * controllers, at once or after a delay. Fire, Pause, Resume and Abort apply the condition and go
 * through SendAll, which finds the targets, to Send, which runs the action or queues it in the
 * shared Pending record. CoroutineHolder then polls Pending::Tick until the queue is empty. The
 * poll shares ownership of the record, so queued actions can outlive the selector that queued
 * them.
 */
#include "play/selector.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/game_clock.h"
#include "platform/core/random.h"
#include "play/firing_guard.h"
#include "play/interactable_prefab.h"
#include "play/interaction.h"
#include "play/play_errors.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Tools {
namespace {

std::string_view PlayTypeName(Selector::PlayType type) {
    switch (type) {
        case Selector::PlayType::Play:
            return "play";
        case Selector::PlayType::Pause:
            return "pause";
        case Selector::PlayType::Resume:
            return "resume";
        case Selector::PlayType::Abort:
            return "abort";
    }
    return "send";
}

}  // namespace

Selector::Selector(Conditions typeCondition_, float min_, float max_,
                   platform::Ref<ControllerBase> controller_, bool useGlobal_,
                   std::vector<SelectionPlayType> selectedValues_)
    : typeCondition(typeCondition_),
      min(min_),
      max(max_),
      controller(controller_),
      useGlobal(useGlobal_),
      selectedValues(std::move(selectedValues_)) {}

// pending_ is not taken over from the other selector, so pausing or aborting one of the two leaves
// the actions queued by the other alone.
Selector::Selector(const Selector& other)
    : typeCondition(other.typeCondition),
      min(other.min),
      max(other.max),
      controller(other.controller),
      useGlobal(other.useGlobal),
      selectedValues(other.selectedValues) {}

Selector& Selector::operator=(const Selector& other) {
    // Without this test, assigning a selector to itself would swap its record for a new one and
    // lose its hold on the actions already queued.
    if (this == &other) return *this;
    typeCondition = other.typeCondition;
    min = other.min;
    max = other.max;
    controller = other.controller;
    useGlobal = other.useGlobal;
    selectedValues = other.selectedValues;
    // The old record is let go, not emptied: its poll still holds it and runs what is queued, but
    // this selector no longer pauses, aborts or counts those actions.
    pending_ = std::make_shared<Pending>();
    return *this;
}

void Selector::Fire() {
    // Comes before the controller test, so actions frozen by an earlier Pause count down again
    // even when nothing new is sent.
    pending_->paused = false;
    if (!controller) return;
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
            // Here min is the chance to send, not a time: with min at 0.3, a draw of 0.2 sends at
            // once and a draw of 0.7 sends nothing.
            if (platform::SharedRandom().Value() > min) return;
            break;
    }
    SendAll(std::nullopt, delay);
}

void Selector::Pause() {
    // Set before the condition is tested, so the queue freezes even when the draw below holds back
    // the send.
    pending_->paused = true;
    if (!controller) return;
    // Each call draws anew, so whether the pause goes out does not depend on what Fire drew.
    if (typeCondition == Conditions::Percentage && platform::SharedRandom().Value() > min) return;
    // The number is thrown away and the send goes out at once, but the draw still takes its turn
    // from the shared random source, which later draws depend on.
    if (typeCondition == Conditions::RangeTimed) (void)platform::SharedRandom().Range(min, max);
    SendAll(PlayType::Pause, 0.0f);
}

void Selector::Resume() {
    pending_->paused = false;
    if (!controller) return;
    if (typeCondition == Conditions::Percentage && platform::SharedRandom().Value() > min) return;
    if (typeCondition == Conditions::RangeTimed) (void)platform::SharedRandom().Range(min, max);
    SendAll(PlayType::Resume, 0.0f);
}

void Selector::Abort() {
    // The list is emptied in place and before the controller test: queued actions are dropped even
    // when the controller is gone, and a Tick in progress sees the new length on its next step.
    if (pending_->delayed) pending_->delayed->clear();
    if (!controller) return;
    if (typeCondition == Conditions::Percentage && platform::SharedRandom().Value() > min) return;
    if (typeCondition == Conditions::RangeTimed) (void)platform::SharedRandom().Range(min, max);
    SendAll(PlayType::Abort, 0.0f);
}

bool Selector::SendsAtOnce() const { return ActsAtOnce(typeCondition, min, max); }

float Selector::GetDelay() const {
    float longest = 0.0f;
    if (!pending_->delayed) return longest;
    // What counts is the time left, not the authored delay: one second after being queued for 3
    // seconds, an action counts for about 2.
    for (const TimerObject& timer : *pending_->delayed)
        longest = std::max(longest, timer.lifetime);
    return longest;
}

// Only the authored controller is asked, also when useGlobal sends to several copies. Entries
// answering 4 and 2 give 4; a single -1 makes the whole answer -1.
float Selector::GetLifetime() const {
    ControllerBase* target = controller.Get();
    if (target == nullptr) return 0.0f;
    float longest = 0.0f;
    for (const SelectionPlayType& entry : selectedValues) {
        const float lifetime = target->GetLifetime(entry.selectedValue);
        if (lifetime == -1.0f) return -1.0f;
        longest = std::max(longest, lifetime);
    }
    return longest;
}

std::vector<platform::Ref<Selector::ControllerBase>> Selector::Targets(std::string& globalName) const {
    if (!useGlobal) return {controller};
    InteractablePrefab* registry = InteractablePrefab::GetDefaultData();
    auto* interaction = dynamic_cast<InteractionController*>(controller.Get());
    const std::string name = registry != nullptr ? registry->GetName(interaction) : std::string();
    // The name is empty when there is no registry, when the target is no live interaction
    // controller, or when its object's name is no template name. The send then goes to the one
    // controller, and globalName stays empty, which tells SendAll that no guard over all copies is
    // needed.
    if (name.empty()) return {controller};
    globalName = name;
    std::vector<platform::Ref<ControllerBase>> targets;
    // Copied out of the registry's own list, which the sends may change by creating or destroying
    // controllers.
    for (const auto& live : registry->GetTriggerInteraction(name))
        targets.emplace_back(live.Get());
    return targets;
}

void Selector::SendAll(std::optional<PlayType> forced, float delay) {
    // Held apart from this record: the sends may destroy whoever holds it.
    const std::vector<SelectionPlayType> entries = selectedValues;
    std::string globalName;
    const std::vector<platform::Ref<ControllerBase>> targets = Targets(globalName);
    const std::shared_ptr<Pending> pending = pending_;
    for (const SelectionPlayType& entry : entries) {
        if (entry.selectedValue.empty()) continue;
        // Fire forces nothing, so each entry's own action is sent; Pause, Resume and Abort replace
        // it, so an entry authored as Play is sent Abort when the selector is aborted.
        const PlayType type = forced.value_or(entry.playType);
        // A send to every copy of a template that comes back, at once, to the same send is a cycle
        // through the copies: guarded per copy alone, it would run once for every order of them.
        // So the send as a whole is the firing: a repeat of it nested inside it is refused.
        std::optional<FiringGuard> wholeSend;
        std::string sendName;
        // A delayed send runs later from Tick, outside this call, so it cannot nest inside itself
        // here and takes no guard.
        if (!globalName.empty() && delay == 0.0f && controller.Get() != nullptr) {
            // Play with id "open" and template name "Gate" gives "play open to every copy of
            // Gate", so a different action or id is a different firing.
            sendName = std::string(PlayTypeName(type)) + " " + entry.selectedValue + " to every copy of " +
                       globalName;
            wholeSend.emplace(InteractablePrefab::GetDefaultData()->Id(), sendName,
                              controller.Get()->GetSceneObject(), "send");
            // Refuses this entry only; the following ones are still sent.
            if (!*wholeSend) continue;
        }
        for (const auto& target : targets)
            Send(type, target, entry.selectedValue, delay, pending);
    }
}

void Selector::Send(PlayType type, const platform::Ref<ControllerBase>& target, const std::string& id,
                    float delay, const std::shared_ptr<Pending>& pending) {
    // Captured by value, so a queued action does not depend on the selector or on the caller's
    // references. The target is looked up again when the action runs, and one destroyed meanwhile
    // is skipped.
    auto act = [type, target, id] {
        ControllerBase* live = target.Get();
        if (live == nullptr) return;
        switch (type) {
            case PlayType::Play:
                live->Play(id);
                return;
            case PlayType::Pause:
                live->Pause(id);
                return;
            case PlayType::Resume:
                live->Resume(id);
                return;
            case PlayType::Abort:
                live->Abort(id);
                return;
        }
    };
    // Only an exact zero runs inside the caller; any other delay waits for a Tick.
    if (delay == 0.0f) {
        act();
        return;
    }
    if (!pending->delayed) pending->delayed.emplace();
    const uint64_t frame = platform::Engine::Get().Clock().FrameCount();
    // An action queued from inside a pass, this record's or another's, may not count before the
    // next frame: queued in frame 10, it starts at 11. Otherwise the running pass could reach it
    // and take off frame time that went by before it existed.
    pending->delayed->push_back({delay, std::move(act), id, Pending::ticking > 0 ? frame + 1 : frame});
    // One poll for each record: a second one would take off the frame time twice.
    if (!pending->running) {
        pending->running = true;
        CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::From([pending] { return pending->Tick(); }));
    }
}

bool Selector::Pending::Tick() {
    const platform::GameClock& clock = platform::Engine::Get().Clock();
    const float frame = clock.FrameTime();
    struct Ticking {
        // Lowered by the destructor, so the count is right again however the pass ends.
        Ticking() { ++ticking; }
        ~Ticking() { --ticking; }
    } const inPass;
    // By index, re-reading the length: an action may fire, abort or pause this selector.
    for (size_t i = 0; delayed && i < delayed->size() && !paused;) {
        TimerObject& timer = (*delayed)[i];
        if (timer.firstFrame > clock.FrameCount()) {
            ++i;
            continue;
        }
        // With a delay of 0.05 and frames of 0.02, 0.03 and then 0.01 are left, and the third pass
        // goes below zero and runs the action.
        timer.lifetime -= frame;
        if (timer.lifetime > 0.0f) {
            ++i;
            continue;
        }
        // Out of the list before it runs, so one that throws is not run again.
        const std::function<void()> toDo = std::move(timer.toDo);
        const std::string id = std::move(timer.id);
        // The index stays where it is, because the next entry slides into this place.
        delayed->erase(delayed->begin() + static_cast<std::ptrdiff_t>(i));
        try {
            if (toDo) toDo();
        } catch (...) {
            // Caught for each action, so the others due in this pass still run.
            ReportPlayError(typeid(Selector), id, "a delayed action", std::current_exception());
        }
    }
    // Worked out after the actions, so one queued during the pass keeps the poll going. A paused
    // record that still has entries also answers true and stays polled; once this is false, the
    // next delayed Send registers it again.
    running = delayed && !delayed->empty();
    return running;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::Selector::SelectionPlayType, "Orvelle.Tools.Selector.SelectionPlayType")
    .Field("selectedValue", &Orvelle::Tools::Selector::SelectionPlayType::selectedValue)
    .Field("playType", &Orvelle::Tools::Selector::SelectionPlayType::playType)
    .Check("playType", "an action from 0 (Play) to 3 (Abort)",
           [](const Orvelle::Tools::Selector::SelectionPlayType& s) {
               // Compared as a number because the value may lie outside the enumerators; the
               // switch in Send would silently do nothing with such an action.
               const int type = static_cast<int>(s.playType);
               return type >= 0 && type <= 3;
           });

GW_REFLECT(Orvelle::Tools::Selector, "Orvelle.Tools.Selector")
    .Field("typeCondition", &Orvelle::Tools::Selector::typeCondition)
    .Field("min", &Orvelle::Tools::Selector::min)
    .Field("max", &Orvelle::Tools::Selector::max)
    .Field("controller", &Orvelle::Tools::Selector::controller)
    .Field("useGlobal", &Orvelle::Tools::Selector::useGlobal)
    .Field("selectedValues", &Orvelle::Tools::Selector::selectedValues)
    .Check("typeCondition", "a condition from 0 (Default) to 3 (Percentage)",
           [](const Orvelle::Tools::Selector& s) {
               const int condition = static_cast<int>(s.typeCondition);
               // A condition outside this range would match no case in Fire and be sent at once,
               // as Default is.
               return condition >= 0 && condition <= 3;
           });
