/*
 * Fades two mixer parameters together by moving one clock up or down and reading a level from a
 * curve. Transition events or direct calls reach OnFadeOut and OnFadeIn, which record the
 * direction in time and hand a step method to the coroutine host. Each step writes the volumes,
 * moves t by the frame time and returns whether it wants another turn; a step that finds a
 * different direction in time returns false without touching the clock.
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

bool IsTransitionState(Tools::Transition::TransitionState state) {
    // Compares plain integers because an authored number need not match an enumerator: 0 and 6
    // pass, -1 and 7 don't.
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
        // Remembers the screen itself, so that Deinit takes the handler off the same object
        // whatever Instance() returns by then.
        subscribedTo_ = screen;
    }
}

void VolumeManager::Deinit() {
    MonoSingleton::Deinit();
    platform::Destroy(this);
    if (fadeInOutOnTransition) {
        if (Transition* screen = subscribedTo_.Get()) screen->transitionEvent.Remove(Handler(this));
        subscribedTo_ = {};
    }
}

void VolumeManager::EventHandler(platform::Object*, Tools::TransitionEvent& e) {
    // If both settings name the same state, the fade-out wins because it is tested first.
    if (e.state == onFadeOut) {
        OnFadeOut();
    } else if (e.state == onFadeIn) {
        OnFadeIn();
    }
}

void VolumeManager::OnFadeOut() {
    // The direction stays set after a fade has ended, so another fade-out does nothing until a
    // fade-in has been started.
    if (time == TransitionTime::Out) return;
    // Only a first fade-out needs its clock set, since it runs down from fadeOutTime; the initial
    // 0 already suits a first fade-in.
    if (time == TransitionTime::None) t = fadeOutTime;
    time = TransitionTime::Out;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&VolumeManager::FadeOutStep>(this));
}

void VolumeManager::OnFadeIn() {
    if (time == TransitionTime::In) return;
    time = TransitionTime::In;
    CoroutineHolder::HoldPoolable(CoroutineHolder::Poolable::Bind<&VolumeManager::FadeInStep>(this));
}

bool VolumeManager::FadeInStep() {
    if (time != TransitionTime::In) return false;
    const float elapsed = HasLength(fadeInTime) ? std::clamp(t / fadeInTime, 0.0f, 1.0f) : 1.0f;
    const float level = fadeInCurve.Evaluate(elapsed);
    SetVolumes(level);
    t += platform::Engine::Get().Clock().FrameTime();
    // The curve's level ends the fade, not the clock, so fadeInCurve has to reach 1 for the step
    // to stop.
    return level < 1.0f;
}

bool VolumeManager::FadeOutStep() {
    if (time != TransitionTime::Out) return false;
    // The clock runs down, so the place on the curve is its complement: with fadeOutTime 2 and t
    // 1.5, elapsed is 0.25.
    const float elapsed = HasLength(fadeOutTime) ? std::clamp(1.0f - t / fadeOutTime, 0.0f, 1.0f) : 1.0f;
    const float level = fadeOutCurve.Evaluate(elapsed);
    SetVolumes(level);
    t -= platform::Engine::Get().Clock().FrameTime();
    return level > 0.0f;
}

void VolumeManager::SetVolumes(float level) {
    platform::AudioMixer* target = mixer.Get();
    // A NaN level never reaches the mixer, and since comparisons with NaN are false, the step that
    // produced it ends as well.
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
