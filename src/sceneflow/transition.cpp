/*
 * Covers the view with an animated screen, does work behind it (loads scenes or runs a callback),
 * waits until that is ready, then uncovers the view and hides the screen. The
 * LoadSceneByName_Transition and InOutTransition calls switch the object on and hand a routine to
 * CoroutineHolder; LoadScene and InOutRoutine run the sequence from Closing, WaitReady and
 * Opening. An undisturbed run announces PreClosing, Closing, Closed, Loaded, PreOpening, Opening
 * and Open, in that order. The shared `loading` flag is set before the first wait and cleared by
 * Finish, and a request made in between is dropped.
 */
#include "sceneflow/transition.h"

#include <algorithm>
#include <exception>
#include <string_view>
#include <utility>

#include "platform/authoring/reflect.h"
#include "platform/core/class_name.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "runtime/coroutine_holder.h"
#include "runtime/game_actions.h"

// Every routine here is static and holds the screen by handle: it runs on the routine host, and
// after each wait or call into game code it looks the screen up again and ends once it is gone.
// Routines whose arguments own memory (strings, callables) are made in a statement of their own
// and then awaited, never built inside the co_await expression (see platform/core/routine.h).

namespace Orvelle::Tools {
namespace {

using State = Transition::TransitionState;

// The one time base for the minimum closed time, the timed wait and the settle limit, so these can
// be compared with each other.
float Now() { return platform::Engine::Get().Clock().Time(); }

// For game code that threw after destroying the screen, when no object is left to name.
void ReportWithoutScreen(std::string_view what, std::exception_ptr error) {
    // This text stays when the thrown object does not derive from std::exception, as with a thrown
    // int.
    std::string message = "an exception of unknown type";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        message = e.what();
    } catch (...) {
    }
    platform::log::Error(std::string(what) +
                         " of the transition screen threw after destroying the screen: " + message);
}

}  // namespace

void Transition::Init() {
    platform::SceneObject& object = GetSceneObject();
    // The sequence goes on after a Single load has replaced the scenes, so the screen's object
    // must outlive that load.
    platform::Engine::Get().Scenes().KeepAcrossLoads(object);
    object.SetActive(false);
}

void Transition::Deinit() {
    MonoSingleton::Deinit();
    // Takes the whole scene object away, not just this component, once the base has finished its
    // own teardown.
    platform::Destroy(&GetSceneObject());
}

// The number travels as a float in the record's `delay` field: 2 becomes 2.0f. It takes effect
// when Closing next copies and plays the record, so a call made after that copy counts for the
// following run.
void Transition::SetTransition(int num) { transitionSelect.delay = static_cast<float>(num); }

void Transition::LoadSceneByName_Transition(const std::string& name, Predicate waitFor, float preDelay,
                                            Callback refused) {
    // Stored before the `loading` test, so a dropped request changes it too; a running Closing
    // reads the value only when it reaches its wait. A dropped request does not call `refused`,
    // which is kept for a first scene that cannot be loaded.
    this->preDelay = preDelay;
    if (loading) return;
    // Taken before the object is activated, because enable hooks may destroy the screen; from then
    // on the handle decides whether the call goes on.
    const Self self(this);
    ActivateScreen();
    if (self.IsNull()) return;
    platform::Routine load = LoadScene(self, name, std::move(waitFor), std::move(refused));
    CoroutineHolder::HoldCoroutine(std::move(load));
}

// The first name replaces the loaded scenes and the later ones are added to them. With an empty
// list the screen still closes, fires Loaded and opens, without loading anything.
void Transition::LoadSceneByName_Transition(const std::vector<std::string>& names, Predicate waitFor,
                                            float preDelay, Callback refused) {
    this->preDelay = preDelay;
    if (loading) return;
    const Self self(this);
    ActivateScreen();
    if (self.IsNull()) return;
    platform::Routine load = LoadScene(self, names, std::move(waitFor), std::move(refused));
    CoroutineHolder::HoldCoroutine(std::move(load));
}

// `transitionHalf` runs while the screen is closed, and `transitionOver` after the opening
// animation but before Finish. `loading` is still set at that point, so a new request made inside
// `transitionOver` is dropped.
void Transition::InOutTransition(Callback transitionHalf, Predicate waitFor, Callback transitionOver) {
    if (loading) return;
    const Self self(this);
    ActivateScreen();
    if (self.IsNull()) return;
    platform::Routine inOut =
        InOutRoutine(self, std::move(transitionHalf), std::move(waitFor), std::move(transitionOver));
    CoroutineHolder::HoldCoroutine(std::move(inOut));
}

void Transition::InOutTransition(Callback transitionHalf, float waitForTime, Callback transitionOver) {
    if (loading) return;
    const Self self(this);
    ActivateScreen();
    if (self.IsNull()) return;
    platform::Routine inOut =
        TimedInOut(self, std::move(transitionHalf), waitForTime, std::move(transitionOver));
    CoroutineHolder::HoldCoroutine(std::move(inOut));
}

// For callers that run the routine themselves. Nothing is switched on here: InOutRoutine activates
// the screen when it runs, and ends without calling either callback if another sequence holds
// `loading`.
platform::Routine Transition::InOut(Callback transitionHalf, Predicate waitFor, Callback transitionOver) {
    return InOutRoutine(Self(this), std::move(transitionHalf), std::move(waitFor), std::move(transitionOver));
}

platform::Routine Transition::InOut(Callback transitionHalf, float waitForTime, Callback transitionOver) {
    return TimedInOut(Self(this), std::move(transitionHalf), waitForTime, std::move(transitionOver));
}

void Transition::ActivateScreen() { GetSceneObject().SetActive(true); }

void Transition::Finish(Self self) {
    Transition* t = self.Get();
    if (t == nullptr) return;
    t->GetSceneObject().SetActive(false);
    // Cleared only after hiding, so a request made by a disable hook is dropped instead of
    // starting a sequence on an object that is going inactive. The handle is read again because
    // such a hook may destroy the screen.
    if ((t = self.Get()) != nullptr) t->loading = false;
}

// Tells the observers first, then the transitionEvent subscribers. An exception is reported and
// does not stop the sequence. False means that a subscriber destroyed the screen: the remaining
// ones are skipped, and the caller must not touch the object again.
bool Transition::FireEvent(TransitionState state) {
    if (const auto watching = observers.Snapshot()) {
        for (const Observer& observer : *watching) {
            try {
                observer(*this, state);
            } catch (...) {
                platform::ReportGameCodeError(*this, "transition observer", std::current_exception());
            }
        }
    }
    const auto subscribers = transitionEvent.Snapshot();
    if (!subscribers || subscribers->empty()) return true;
    const Self self(this);
    TransitionEvent e;
    e.state = state;
    for (const TransitionHandler& handler : *subscribers) {
        try {
            handler(this, e);
        } catch (...) {
            const std::exception_ptr error = std::current_exception();
            // The error is reported against the subscriber's own component when the handler has
            // one, otherwise against the screen, and without an object when the screen is gone
            // too.
            if (auto* subscriber = dynamic_cast<platform::Component*>(handler.TargetObject())) {
                platform::ReportGameCodeError(*subscriber, "transitionEvent handler", error);
            } else if (Transition* screen = self.Get()) {
                platform::ReportGameCodeError(*screen, "transitionEvent handler", error);
            } else {
                ReportWithoutScreen("a transitionEvent handler", error);
            }
        }
        if (self.IsNull()) return false;
    }
    return true;
}

// True means the screen is still there, not that the callback succeeded: an empty callback gives
// true, and one that throws is reported and the sequence goes on, so the screen does not stay
// shut.
bool Transition::CallOut(const Callback& callback, const char* what) {
    const Self self(this);
    if (!callback) return true;
    try {
        callback();
    } catch (...) {
        if (Transition* screen = self.Get()) {
            platform::ReportGameCodeError(*screen, what, std::current_exception());
        } else {
            ReportWithoutScreen(what, std::current_exception());
        }
    }
    return !self.IsNull();
}

// Both directions are measured on the machine of inTrigger's object; outTrigger's object is not
// consulted. With no machine the caller gets null, measures a duration of 0 and goes on, and the
// warning is logged once per screen.
platform::AnimationStateMachine* Transition::ScreenMachine() {
    platform::SceneObject* object = inTrigger.item.Get();
    platform::AnimationStateMachine* machine =
        object != nullptr ? object->GetComponent<platform::AnimationStateMachine>() : nullptr;
    if (machine == nullptr && !reportedNoMachine_) {
        reportedNoMachine_ = true;
        platform::log::Warning(
            platform::ClassName(*this) + " on " + platform::log::Quoted(GetSceneObject().Path()) +
            ": inTrigger names no scene object with an animation state machine; the screen "
            "closes and opens without animation");
    }
    return machine;
}

platform::Routine Transition::LoadScene(Self self, std::string name, Predicate waitFor, Callback refused) {
    std::vector<std::string> names;
    names.push_back(std::move(name));
    platform::Routine load = LoadScene(self, std::move(names), std::move(waitFor), std::move(refused));
    co_await load;
}

platform::Routine Transition::LoadScene(Self self, std::vector<std::string> names, Predicate waitFor,
                                        Callback refused) {
    Transition* t = self.Get();
    // Tested again because this body may run after another sequence has taken the flag; two of
    // them would close and open the same screen at once.
    if (t == nullptr || t->loading) co_return;
    t->loading = true;
    co_await Closing(self);
    if (self.IsNull()) co_return;
    // Counted from the end of the closing animation, so `delay` is time spent fully closed.
    const float closedAt = Now();
    for (size_t i = 0; i < names.size(); ++i) {
        bool failed = false;
        // Scenes load one after another: for A, B, C, A is Single and B and C are Additive.
        // `failed` lives in this routine's frame, which outlasts the awaited one that writes to
        // it.
        platform::Routine wait = WaitForScene(
            names[i], i == 0 ? platform::LoadSceneMode::Single : platform::LoadSceneMode::Additive, &failed);
        co_await wait;
        if ((t = self.Get()) == nullptr) co_return;
        if (!failed) continue;
        if (i > 0) {
            platform::log::Error(platform::ClassName(*t) + ": scene " + platform::log::Quoted(names[i]) +
                                 " cannot be loaded; it is left out");
            continue;
        }
        // Nothing was replaced: the screen opens on what the player was in, and nobody is told
        // that a scene has loaded.
        platform::log::Error(platform::ClassName(*t) + ": scene " + platform::log::Quoted(names[i]) +
                             " cannot be loaded; the screen opens again on the scenes that were there");
        // Runs while the screen is still closed. This path skips the minimum closed time, the
        // Loaded event and `waitFor`.
        if (!t->CallOut(refused, "refused")) co_return;
        co_await Opening(self);
        Finish(self);
        co_return;
    }
    const float minimum = self.Get()->delay;
    // Loading time counts towards the minimum: with a `delay` of 1.0, loads that took 0.4 leave
    // 0.6 to wait, and loads that took 1.5 leave nothing. Values are captured, so the test does
    // not touch the screen.
    const auto closedLongEnough = [closedAt, minimum] { return Now() - closedAt >= minimum; };
    if (!closedLongEnough()) co_await platform::Until{closedLongEnough};
    if ((t = self.Get()) == nullptr || !t->FireEvent(State::Loaded)) co_return;
    platform::Routine ready = WaitReady(self, std::move(waitFor));
    co_await ready;
    if (self.IsNull()) co_return;
    co_await Opening(self);
    Finish(self);
}

platform::Routine Transition::WaitForScene(std::string name, platform::LoadSceneMode mode, bool* failed) {
    platform::SceneManager& scenes = platform::Engine::Get().Scenes();
    int candidate = scenes.ActiveScene().GetHashCode();
    // The new scene is found by comparison: with 11 and 12 known before the request and 11, 12 and
    // 15 present after it, 15 is the one to wait for. If nothing new appears, the scene that was
    // active before is used. The hashes must therefore be collected before the load is requested.
    std::vector<int> known;
    known.reserve(scenes.LoadedSceneCount());
    for (size_t i = 0; i < scenes.LoadedSceneCount(); ++i)
        known.push_back(scenes.LoadedScene(i).GetHashCode());
    // A file that is missing or bad fails at once, while it is read.
    const auto operation = platform::SceneLoading::LoadSceneAsync(name, mode);
    *failed = operation->IsDone() && operation->Failed();
    if (*failed) co_return;
    for (size_t i = 0; i < scenes.LoadedSceneCount(); ++i) {
        const int hash = scenes.LoadedScene(i).GetHashCode();
        if (std::find(known.begin(), known.end(), hash) == known.end()) candidate = hash;
    }
    // A candidate unloaded meanwhile (by a later load) will never load: nothing to wait for.
    const auto loaded = [candidate] {
        const platform::Scene* scene = platform::Engine::Get().Scenes().FindSceneByHashCode(candidate);
        return scene == nullptr || scene->IsLoaded();
    };
    if (!loaded()) co_await platform::Until{loaded};
}

platform::Routine Transition::InOutRoutine(Self self, Callback transitionHalf, Predicate waitFor,
                                           Callback transitionOver) {
    Transition* t = self.Get();
    if (t == nullptr || t->loading) co_return;
    // InOut does not activate the screen, so it may still be hidden here; after InOutTransition it
    // is normally on already.
    if (!t->GetSceneObject().ActiveSelf()) {
        t->ActivateScreen();
        if ((t = self.Get()) == nullptr) co_return;
    }
    t->loading = true;
    co_await Closing(self);
    if ((t = self.Get()) == nullptr || !t->CallOut(transitionHalf, "transitionHalf")) co_return;
    if ((t = self.Get()) == nullptr || !t->FireEvent(State::Loaded)) co_return;
    platform::Routine ready = WaitReady(self, std::move(waitFor));
    co_await ready;
    if (self.IsNull()) co_return;
    co_await Opening(self);
    if ((t = self.Get()) == nullptr || !t->CallOut(transitionOver, "transitionOver")) co_return;
    Finish(self);
}

platform::Routine Transition::TimedInOut(Self self, Callback transitionHalf, float waitForTime,
                                         Callback transitionOver) {
    // The time runs from the start of this routine, not from the closed screen. With `waitForTime`
    // 2 and a closing that takes 0.5, the screen stays closed for about 1.5 more; a closing longer
    // than 2 adds no wait.
    const float start = Now();
    Predicate elapsed = [start, waitForTime] { return Now() >= start + waitForTime; };
    platform::Routine inOut =
        InOutRoutine(self, std::move(transitionHalf), std::move(elapsed), std::move(transitionOver));
    co_await inOut;
}

platform::Routine Transition::WaitReady(Self self, Predicate waitFor) {
    if (!waitFor) co_return;
    // The test below holds `waitFor` and this flag by reference, which works because both live in
    // this routine's frame until the wait is over.
    bool threw = false;
    // A predicate that throws is reported once and counts as ready: the screen must not stay shut.
    const auto ready = [self, &waitFor, &threw] {
        // A destroyed screen also counts as ready, to end the wait; the caller then finds the
        // handle empty and stops.
        if (threw || self.IsNull()) return true;
        try {
            return waitFor();
        } catch (...) {
            threw = true;
            if (Transition* screen = self.Get()) {
                platform::ReportGameCodeError(*screen, "waitFor", std::current_exception());
            } else {
                ReportWithoutScreen("waitFor", std::current_exception());
            }
            return true;
        }
    };
    if (!ready()) co_await platform::Until{ready};
}

platform::Routine Transition::Closing(Self self) {
    Transition* t = self.Get();
    if (t == nullptr || !t->FireEvent(State::PreClosing)) co_return;
    // Records play as copies: a play runs game code, which may destroy the screen that holds them.
    t->transitionSelect.Init();
    AnimationTrigger select = t->transitionSelect;
    select.Play();
    if ((t = self.Get()) == nullptr) co_return;
    // The pre-delay falls between playing the selected look and starting the closing animation,
    // and is read only now.
    co_await platform::Seconds{t->preDelay};
    float duration = 0.0f;
    co_await SettleAndMeasure(self, true, &duration);
    // Closing is announced once the animation has been seen to start or been given up on, so the
    // wait that follows covers the measured length.
    if ((t = self.Get()) == nullptr || !t->FireEvent(State::Closing)) co_return;
    co_await platform::Seconds{duration};
    if ((t = self.Get()) == nullptr) co_return;
    // The result can be ignored because nothing follows here; the awaiting routine checks the
    // handle itself.
    t->FireEvent(State::Closed);
}

// Mirrors Closing with outTrigger, but has no pre-delay and no look to select.
platform::Routine Transition::Opening(Self self) {
    Transition* t = self.Get();
    if (t == nullptr || !t->FireEvent(State::PreOpening)) co_return;
    float duration = 0.0f;
    co_await SettleAndMeasure(self, false, &duration);
    if ((t = self.Get()) == nullptr || !t->FireEvent(State::Opening)) co_return;
    co_await platform::Seconds{duration};
    if ((t = self.Get()) == nullptr) co_return;
    t->FireEvent(State::Open);
}

platform::Routine Transition::SettleAndMeasure(Self self, bool closing, float* duration) {
    *duration = 0.0f;
    Transition* t = self.Get();
    if (t == nullptr) co_return;
    const platform::Ref<platform::AnimationStateMachine> machine(t->ScreenMachine());
    // Must be read before the trigger is played: a later change of this hash is one of the two
    // signs that the animation has started.
    const int before = machine ? machine.Get()->GetCurrentAnimatorStateInfo(0).shortNameHash : 0;
    DataEnum_Animation& record = closing ? t->inTrigger : t->outTrigger;
    record.Init();
    DataEnum_Animation play = record;
    if (closing) {
        play.Play();
    } else {
        GameActions::PlayAnimations(play);
    }
    co_await platform::NextFrame{};
    platform::AnimationStateMachine* m = machine.Get();
    // Leaves the duration at 0, so without a machine the phase costs one frame plus a zero wait.
    if (m == nullptr || self.IsNull()) co_return;
    const auto moved = [machine, before] {
        const platform::AnimationStateMachine* sm = machine.Get();
        // A machine that is gone counts as moved so that the wait ends; the handles are checked
        // again afterwards.
        return sm == nullptr || sm->IsInTransition(0) ||
               sm->GetCurrentAnimatorStateInfo(0).shortNameHash != before;
    };
    if (!moved()) {
        // Bounds the wait, since a trigger the machine does not react to would otherwise keep the
        // screen in this phase for good.
        const float giveUpAt = Now() + kSettleLimit;
        const auto settled = [&moved, giveUpAt] { return moved() || Now() >= giveUpAt; };
        co_await platform::Until{settled};
        if ((m = machine.Get()) == nullptr || (t = self.Get()) == nullptr) co_return;
        if (!moved()) {
            // One flag serves both directions, so after a stuck closing a stuck opening is not
            // logged. The duration stays 0 and the sequence goes on.
            if (!t->reportedStuck_) {
                t->reportedStuck_ = true;
                platform::log::Warning(
                    platform::ClassName(*t) + " on " + platform::log::Quoted(t->GetSceneObject().Path()) +
                    ": the " + (closing ? "closing" : "opening") + " animation (trigger " +
                    platform::log::Quoted(play.trigger) + ") never started; the transition goes on");
            }
            co_return;
        }
    }
    // In mid-transition the blend and the state it leads to are added: 0.25 into a state of length
    // 1.0 gives 1.25. If the new state is already current, its full length is used, without
    // subtracting what has played.
    if (m->IsInTransition(0)) {
        *duration = m->GetAnimatorTransitionInfo(0).duration + m->GetNextAnimatorStateInfo(0).length;
    } else {
        *duration = m->GetCurrentAnimatorStateInfo(0).length;
    }
}

}  // namespace Orvelle::Tools

// Authored data and event lists refer to these members by the quoted names, so changing a string
// breaks the links that use it.
GW_REFLECT(Orvelle::Tools::Transition, "Orvelle.Tools.Transition", platform::Component)
    .Field("delay", &Orvelle::Tools::Transition::delay)
    .Field("preDelay", &Orvelle::Tools::Transition::preDelay)
    .Field("inTrigger", &Orvelle::Tools::Transition::inTrigger)
    .Field("outTrigger", &Orvelle::Tools::Transition::outTrigger)
    .Field("transitionSelect", &Orvelle::Tools::Transition::transitionSelect)
    .Field("loading", &Orvelle::Tools::Transition::loading)
    .Method("SetTransition", &Orvelle::Tools::Transition::SetTransition);
