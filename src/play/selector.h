#pragma once
// `Selector`: the authored link from an event to what it plays. It names a controller, container
// ids with an action each (play, pause, resume, abort) and a condition that decides whether, and
// after what delay, the actions are sent.
//
// Conditions: Default sends at once; Timed after `min` seconds; RangeTimed after a delay drawn
// from `min` to `max`; Percentage at once with the chance `min` (0 to 1). With `useGlobal` the
// actions go to every live interaction controller registered under the name of `controller`
// (interactable_prefab.h); a controller that has no registered name gets them alone.
//
// Delayed actions wait on the game clock in a timer polled by the routine host, from the first
// delayed action until none is pending; Pause holds them (their time stops), Resume or a new Fire
// lets them run on, Abort drops them. An action made by a delayed action starts counting down on
// the next frame: a selector that plays itself again after less than a frame does so once a frame
// instead of over and over inside one pass. The pending actions belong to this selector: a copy starts
// with none. They are kept apart from the record, so they run on when the record's owner goes; an
// action whose controller went does nothing. A delayed action that throws is logged and dropped,
// and the others run on.
//
// Sends run game code (a controller's Play, Pause, Resume, Abort), which may destroy this
// selector's owner: every walk goes over what it copied before the first send.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/authoring/reflect.h"
#include "platform/core/ref.h"
#include "play/controller.h"

namespace Orvelle::Tools {

// Whether a condition of the kind selectors and trigger selections share (Default, Timed,
// RangeTimed, Percentage) can act at once: always (Default, a Timed or RangeTimed delay of exactly
// 0) or by chance (Percentage above 0).
template <class Conditions>
bool ActsAtOnce(Conditions condition, float min, float max) {
    switch (condition) {
        case Conditions::Default:
            return true;
        case Conditions::Timed:
            return min == 0.0f;
        case Conditions::RangeTimed:
            return min == 0.0f && max == 0.0f;
        case Conditions::Percentage:
            return min > 0.0f;
    }
    return false;
}

class Selector {
  public:
    using ControllerBase = Orvelle::Tools::Controller<>;

    enum class PlayType { Play = 0, Pause = 1, Resume = 2, Abort = 3 };
    enum class Conditions { Default = 0, Timed = 1, RangeTimed = 2, Percentage = 3 };

    struct SelectionPlayType {
        std::string selectedValue;  // the container id sent to the controller
        PlayType playType = PlayType::Play;
    };

    struct TimerObject {
        float lifetime = 0.0f;       // seconds left before the action runs
        std::function<void()> toDo;  // the action
        std::string id;              // the container id it sends, for messages
        uint64_t firstFrame = 0;     // the first frame whose pass counts it down (see Pending::Tick)
    };

    Selector() = default;
    // As authored (builders and tests; authoring fills the fields directly).
    Selector(Conditions typeCondition, float min, float max, platform::Ref<ControllerBase> controller,
             bool useGlobal, std::vector<SelectionPlayType> selectedValues);
    // Authored fields only: the pending actions stay with the original.
    Selector(const Selector& other);
    Selector& operator=(const Selector& other);
    Selector(Selector&&) noexcept = default;
    Selector& operator=(Selector&&) noexcept = default;

    ControllerBase* Controller() const { return controller.Get(); }
    const std::vector<SelectionPlayType>& SelectedValues() const { return selectedValues; }
    // Fire can send at once (ActsAtOnce): what content checks read to find circles.
    bool SendsAtOnce() const;

    // Clears the hold, then sends each entry's own action (entries without an id skipped) as the
    // condition says.
    void Fire();
    // Hold (or release) the pending actions and send Pause (Resume) for every id at once.
    void Pause();
    void Resume();
    // Drops the pending actions and sends Abort for every id at once.
    void Abort();
    // The longest time left among the pending actions; 0 with none.
    float GetDelay() const;
    // The largest GetLifetime(id) of `controller` over the ids, -1 once one is -1; 0 with no
    // controller or no ids.
    float GetLifetime() const;

    bool IsPaused() const { return pending_->paused; }
    // The timer is registered with the routine host.
    bool IsRunning() const { return pending_->running; }

  private:
    GW_REFLECT_ACCESS;

    // What the timer works on; shared with the timer's registration.
    struct Pending {
        std::optional<std::vector<TimerObject>> delayed;  // made on the first delayed action
        bool running = false;                             // the timer is registered with the routine host
        bool paused = false;                              // the pending actions are held
        // The timer: true while actions are pending.
        bool Tick();

        // Timer passes running now (a delayed action may fire selectors, whose own timers run in
        // the same pass of the routine host).
        static inline int ticking = 0;
    };

    // The controllers that receive the actions (see the top of this file); `globalName` receives
    // the registry's name for them when they are every live copy of a template, else stays empty.
    std::vector<platform::Ref<ControllerBase>> Targets(std::string& globalName) const;
    // Sends `type` for every id (its own playType when `forced` is empty) with `delay`.
    void SendAll(std::optional<PlayType> forced, float delay);
    static void Send(PlayType type, const platform::Ref<ControllerBase>& target, const std::string& id,
                     float delay, const std::shared_ptr<Pending>& pending);

    Conditions typeCondition = Conditions::Default;  // authored
    float min = 0.0f;                                // authored
    float max = 0.0f;                                // authored
    platform::Ref<ControllerBase> controller;        // authored
    bool useGlobal = false;                          // authored
    std::vector<SelectionPlayType> selectedValues;   // authored
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
};

}  // namespace Orvelle::Tools
