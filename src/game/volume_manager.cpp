/*
 * Moves the music and ambience volume up or down over time, one step per poll. OnFadeIn and
 * OnFadeOut, called directly or by EventHandler on a matching transition state, set the direction
 * in `time` and hand a step method to CoroutineHolder. The step reads the shared clock `t`, sets
 * the mixer and returns true while there is more to do. `time` keeps its direction after a fade
 * ends, so asking for the same direction again does nothing until the other one has been asked
 * for.
 */
#include "game/volume_manager.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/engine.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Gloamward {
namespace {

using Tools::CoroutineHolder;
using Tools::Transition;

Transition::TransitionHandler Handler(VolumeManager* self) {
    return Transition::TransitionHandler::Bind<&VolumeManager::EventHandler>(self);
}

// A fade without a finite length above 0 is over at once.
bool HasLength(float seconds) { return seconds > 0.0f && std::isfinite(seconds); }

}  // namespace

// Compares the underlying numbers, since an enum read from authored data can hold a value that
// names no state: 7 or -1 gives false.
bool IsTransitionState(Tools::Transition::TransitionState state) {
    const auto value = static_cast<int32_t>(state);
    return value >= static_cast<int32_t>(Transition::TransitionState::Closed) &&
           value <= static_cast<int32_t>(Transition::TransitionState::PreClosing);
}

void VolumeManager::Init() {
    MonoSingleton::Init();
    if (dontDestroyOnLoad) platform::Engine::Get().Scenes().KeepAcrossLoads(GetSceneObject().Root());
}

void VolumeManager::OnCreate() {
    if (!fadeInOutOnTransition) return;
    if (Transition* screen = Transition::Instance()) {
        screen->transitionEvent.Add(Handler(this));
        subscribedTo_ = screen;
    }
}

void VolumeManager::Deinit() {
    MonoSingleton::Deinit();
    platform::Destroy(this);
    if (fadeInOutOnTransition) {
        // Goes to the remembered screen, since Transition::Instance() may by now be another one or
        // none. Handler builds the same method and object pair that OnCreate added.
        if (Transition* screen = subscribedTo_.Get()) screen->transitionEvent.Remove(Handler(this));
        subscribedTo_ = {};
    }
}

void VolumeManager::EventHandler(platform::Object*, Tools::TransitionEvent& e) {
    // When both settings name the same state, this test comes first and only the fade-out starts.
    if (e.state == onFadeOut) {
        OnFadeOut();
    } else if (e.state == onFadeIn) {
        OnFadeIn();
    }
}

void VolumeManager::OnFadeOut() {
    if (time == TransitionTime::Out) return;
    // Only before the first fade does the clock jump to the full end; later it stays where the
    // last fade-in left it. With fadeOutTime 1 and a fade-in stopped at t = 0.4, the first step
    // reads the curve at 1 - 0.4 = 0.6.
    if (time == TransitionTime::None) t = fadeOutTime;
    time = TransitionTime::Out;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&VolumeManager::FadeOutStep>(this));
}

void VolumeManager::OnFadeIn() {
    if (time == TransitionTime::In) return;
    time = TransitionTime::In;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&VolumeManager::FadeInStep>(this));
}

// Each step sets the level of the fade's place in its time, then moves the clock on. The fade
// ends on the step that reaches the end of its time, whatever level the curve gives there, and
// the clock stops at that end.
bool VolumeManager::FadeInStep() {
    if (time != TransitionTime::In) return false;
    const bool timed = HasLength(fadeInTime);
    if (timed) t = std::clamp(t, 0.0f, fadeInTime);  // a fade-out of another length may have left it past
    const float elapsed = timed ? t / fadeInTime : 1.0f;
    SetVolumes(fadeInCurve.Evaluate(elapsed));
    if (elapsed >= 1.0f) return false;
    // The cap makes the last ratio exactly 1: with a length of 1 s, t = 0.95 and a frame of 0.1 s,
    // the clock goes to 1.0, and the next step sets the curve's end value and stops.
    t = std::min(t + platform::Engine::Get().Clock().FrameTime(), fadeInTime);
    return true;
}

bool VolumeManager::FadeOutStep() {
    if (time != TransitionTime::Out) return false;
    const bool timed = HasLength(fadeOutTime);
    if (timed) t = std::clamp(t, 0.0f, fadeOutTime);  // a fade-in of another length may have left it past
    const float elapsed = timed ? 1.0f - t / fadeOutTime : 1.0f;
    SetVolumes(fadeOutCurve.Evaluate(elapsed));
    if (elapsed >= 1.0f) return false;
    t = std::max(t - platform::Engine::Get().Clock().FrameTime(), 0.0f);
    return true;
}

void VolumeManager::SetVolumes(float level) {
    platform::AudioMixer* target = mixer.Get();
    // A NaN level leaves the mixer at its last values for this step, while the fade's clock still
    // moves on.
    if (target == nullptr || std::isnan(level)) return;
    const float dB = rangeDB.Evaluate(level);
    target->SetFloat(kMusicVolume, dB);
    target->SetFloat(kOutdoorVolume, dB);
}

}  // namespace Orvelle::Gloamward

using Orvelle::Gloamward::VolumeManager;

GW_REFLECT(VolumeManager, "Orvelle.Gloamward.VolumeManager", platform::Component)
    .Field("dontDestroyOnLoad", &VolumeManager::dontDestroyOnLoad)
    .Field("mixer", &VolumeManager::mixer)
    .Field("rangeDB", &VolumeManager::rangeDB)
    .Field("fadeInOutOnTransition", &VolumeManager::fadeInOutOnTransition)
    .Field("onFadeIn", &VolumeManager::onFadeIn)
    .Check("onFadeIn", "a transition state from Closed (0) to PreClosing (6)",
           [](const VolumeManager& v) { return Orvelle::Gloamward::IsTransitionState(v.onFadeIn); })
    .Field("onFadeOut", &VolumeManager::onFadeOut)
    .Check("onFadeOut", "a transition state from Closed (0) to PreClosing (6)",
           [](const VolumeManager& v) { return Orvelle::Gloamward::IsTransitionState(v.onFadeOut); })
    .Field("fadeInTime", &VolumeManager::fadeInTime)
    .Field("fadeInCurve", &VolumeManager::fadeInCurve)
    .Field("fadeOutTime", &VolumeManager::fadeOutTime)
    .Field("fadeOutCurve", &VolumeManager::fadeOutCurve)
    .Method("OnFadeOut", &VolumeManager::OnFadeOut)
    .Method("OnFadeIn", &VolumeManager::OnFadeIn);
