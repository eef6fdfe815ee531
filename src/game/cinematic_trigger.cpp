/*
 * Registers both cinematic starters for authoring, with the same three fields, the same checks and
 * LaunchCinematic as a callable method. The two check templates serve both classes because each
 * inherits its fields from CinematicStarter.
 */
#include "game/cinematic_trigger.h"

#include "game/cinematic_event.h"
#include "platform/authoring/reflect.h"

namespace {

// Both starters accept only the values their enumerations name.
template <class T>
bool KnownLaunch(const T& starter) {
    // The enumeration can hold a number it does not name, such as 2; the starter's first frame
    // would then match neither branch, so it would neither fire nor subscribe.
    const int launch = static_cast<int>(starter.typeLaunch);
    return launch >= 0 && launch <= 1;
}
template <class T>
bool KnownState(const T& starter) {
    // The bounds are written as numbers, so a state added to the enumeration past 6 is refused
    // until this test and `kStates` are widened.
    const int state = static_cast<int>(starter.stateTransition);
    return state >= 0 && state <= 6;
}

constexpr const char* kLaunches = "a launch of 0 (Awake) or 1 (Transition)";
constexpr const char* kStates = "a transition state from 0 (Closed) to 6 (PreClosing)";

}  // namespace

GW_REFLECT(Orvelle::Gloamward::CinematicTrigger, "Orvelle.Gloamward.CinematicTrigger", platform::Component)
    .Field("typeLaunch", &Orvelle::Gloamward::CinematicTrigger::typeLaunch)
    .Field("stateTransition", &Orvelle::Gloamward::CinematicTrigger::stateTransition)
    .Field("onAwake", &Orvelle::Gloamward::CinematicTrigger::onAwake)
    .Check("typeLaunch", kLaunches, KnownLaunch<Orvelle::Gloamward::CinematicTrigger>)
    .Check("stateTransition", kStates, KnownState<Orvelle::Gloamward::CinematicTrigger>)
    .Method("LaunchCinematic", &Orvelle::Gloamward::CinematicTrigger::LaunchCinematic);

GW_REFLECT(Orvelle::Tarnstep::CinematicEvent, "Orvelle.Tarnstep.CinematicEvent", platform::Component)
    .Field("typeLaunch", &Orvelle::Tarnstep::CinematicEvent::typeLaunch)
    .Field("stateTransition", &Orvelle::Tarnstep::CinematicEvent::stateTransition)
    .Field("onAwake", &Orvelle::Tarnstep::CinematicEvent::onAwake)
    .Check("typeLaunch", kLaunches, KnownLaunch<Orvelle::Tarnstep::CinematicEvent>)
    .Check("stateTransition", kStates, KnownState<Orvelle::Tarnstep::CinematicEvent>)
    .Method("LaunchCinematic", &Orvelle::Tarnstep::CinematicEvent::LaunchCinematic);
