#pragma once
// `Transition`: the transition screen, one animated overlay kept across scene loads that hides the
// view while scenes are replaced. A transition runs in fixed phases, each announced on
// `transitionEvent`, always in this order:
//
//   PreClosing  the closing phase starts; nothing has moved yet
//   Closing     the closing animation is under way and its length known
//   Closed      the screen covers the view
//   Loaded      the scenes are loaded and the screen has been closed for `delay` seconds (the
//               in-out forms: right after the half-way callback, with no minimum time)
//   PreOpening  the opening phase starts
//   Opening     the opening animation is under way and its length known
//   Open        the view is clear again
//
// After Loaded the caller's readiness predicate, if any, is asked at once and then once per frame
// until it answers true; only then does the screen open.
//
// A scene that cannot be loaded (no such file, or a bad one) refuses the load: one error line
// names it, Loaded is not announced, the predicate is not asked, and the screen opens again at
// once on the scenes that were there; the caller hears of it through its `refused` callback. Of a
// list, only the first scene refuses the load this way (it would replace the others); a later one
// that cannot be added is named in the log and the rest go on.
//
// The screen's object is switched off while idle and on while a transition runs (`loading`). A
// request made while one runs is refused without a word; LoadSceneByName_Transition still stores
// its pre-delay, which the next transition uses. Every routine runs on the routine host, not on the
// screen, so switching the screen off and on does not stop them; they hold the screen by handle and
// end as soon as it is destroyed. A subscriber, callback or predicate may destroy or load anything,
// the screen included; one that throws is logged with its class and object path (the screen's when
// it is no component), and the transition goes on (a throwing predicate counts as ready).
//
// Subscribing and unsubscribing are safe at any time, during an announcement too: it walks the
// subscribers as they were when it began.
//
// Measuring a phase: the state machine watched in both phases is the one on `inTrigger`'s object.
// The phase's trigger is played, one frame passes, and unless layer 0 has left its state or begun
// a cross-fade by then, the routine waits until it does (at most kSettleLimit seconds, then it goes
// on and logs once that the animation never started). The phase then lasts the cross-fade
// plus the next state's length, or the current state's length. A screen without a state machine
// there does not animate: its phases take no animation time, and the log says so once.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/animation/animation_state_machine.h"
#include "platform/authoring/scene_loading.h"
#include "platform/core/delegate.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "play/data_enum_animation.h"
#include "runtime/mono_singleton.h"

namespace Orvelle::Tools {

struct TransitionEvent;

class Transition : public MonoSingleton<Transition> {
  public:
    enum class TransitionState : int32_t {
        Closed = 0,
        Closing = 1,
        Loaded = 2,
        Open = 3,
        Opening = 4,
        PreOpening = 5,
        PreClosing = 6,
    };

    using Callback = std::function<void()>;
    using Predicate = std::function<bool()>;
    // Subscribers receive the screen as sender and the phase.
    using TransitionHandler = platform::Delegate<void(platform::Object* sender, TransitionEvent& e)>;
    using TransitionEventList =
        platform::MulticastDelegate<void(platform::Object* sender, TransitionEvent& e)>;

    // Longest wait for a phase's animation to leave the state it was in, in seconds of game clock.
    static constexpr float kSettleLimit = 2.0f;

    // Authored settings.
    float delay = 1.5f;             // minimum closed time, from the end of the closing phase (loading counts)
    float preDelay = 0.0f;          // wait between playing transitionSelect and the closing animation
    DataEnum_Animation inTrigger;   // the closing animation; its object's state machine is watched
    DataEnum_Animation outTrigger;  // the opening animation
    AnimationTrigger transitionSelect;  // played as each closing starts; `delay` carries the look
    bool loading = false;               // set from the first step of a transition to its last

    TransitionEventList transitionEvent;

    // Class-wide: every screen's phases, told to observers outside the game (the app's events
    // file) before the screen's own subscribers. An observer that throws is logged and changes
    // nothing; observers unsubscribe themselves before they go.
    using Observer = platform::Delegate<void(Transition& screen, TransitionState state)>;
    static inline platform::MulticastDelegate<void(Transition& screen, TransitionState state)> observers;

    // Closes, loads `name` as the only scene, keeps closed for `delay` and until `waitFor` (may be
    // empty) holds, opens. Stores `preDelay` first, even when refused. `refused` (may be empty) is
    // called, before the screen opens, when the scene cannot be loaded.
    void LoadSceneByName_Transition(const std::string& name, Predicate waitFor, float preDelay,
                                    Callback refused = {});
    // The same with several scenes: the first replaces the loaded ones, the others are added in
    // order, each load finished before the next starts. An empty list loads nothing.
    void LoadSceneByName_Transition(const std::vector<std::string>& names, Predicate waitFor, float preDelay,
                                    Callback refused = {});
    // Closes, calls `transitionHalf`, waits for `waitFor`, opens, calls `transitionOver`; every
    // argument may be empty. `transitionOver` runs before the screen is idle again, so a
    // transition it asks for is refused.
    void InOutTransition(Callback transitionHalf, Predicate waitFor, Callback transitionOver);
    // The same, opening once `waitForTime` seconds have passed since the start (the closing counts).
    void InOutTransition(Callback transitionHalf, float waitForTime, Callback transitionOver);
    // The look of the next transitions: transitionSelect carries `num`.
    void SetTransition(int num);

    // The in-out routines themselves, for a caller that runs them inside a routine of its own. They
    // refuse when a transition runs and switch the screen on themselves.
    platform::Routine InOut(Callback transitionHalf, Predicate waitFor, Callback transitionOver);
    platform::Routine InOut(Callback transitionHalf, float waitForTime, Callback transitionOver);

  protected:
    // Keeps the screen's object across scene loads and switches it off.
    void Init() override;
    // Destroys the screen's object (a duplicate thereby removes itself on its first frame).
    void Deinit() override;

  private:
    using Self = platform::Ref<Transition>;

    // Announces `state` to a snapshot of the subscribers. False once the screen is destroyed (the
    // rest of the subscribers are then skipped).
    bool FireEvent(TransitionState state);
    // Calls a callback of the caller's; false once the screen is destroyed.
    bool CallOut(const Callback& callback, const char* what);
    void ActivateScreen();
    // The end of every transition: the screen switched off, `loading` cleared.
    static void Finish(Self self);
    // The state machine watched in both phases, or nothing (reported once).
    platform::AnimationStateMachine* ScreenMachine();

    static platform::Routine LoadScene(Self self, std::vector<std::string> names, Predicate waitFor,
                                       Callback refused);
    static platform::Routine LoadScene(Self self, std::string name, Predicate waitFor, Callback refused);
    // Loads `name` and waits until the scene it made (or, when it made none, the active scene)
    // is loaded; *failed tells whether the scene could not be loaded at all.
    static platform::Routine WaitForScene(std::string name, platform::LoadSceneMode mode, bool* failed);
    static platform::Routine InOutRoutine(Self self, Callback transitionHalf, Predicate waitFor,
                                          Callback transitionOver);
    static platform::Routine TimedInOut(Self self, Callback transitionHalf, float waitForTime,
                                        Callback transitionOver);
    static platform::Routine Closing(Self self);
    static platform::Routine Opening(Self self);
    // Plays the phase's trigger and measures how long the phase's animation lasts (into *duration).
    static platform::Routine SettleAndMeasure(Self self, bool closing, float* duration);
    // Waits until `waitFor` holds (asked at once, then once per frame). Nothing when it is empty.
    static platform::Routine WaitReady(Self self, Predicate waitFor);

    bool reportedNoMachine_ = false;
    bool reportedStuck_ = false;
};

// The record every subscriber of Transition::transitionEvent receives.
struct TransitionEvent {
    Transition::TransitionState state = Transition::TransitionState::Closed;
};

}  // namespace Orvelle::Tools
