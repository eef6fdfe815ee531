#pragma once
// `VolumeManager`: fades the music and the ambience of the audio mixer out and in around scene
// transitions, through the mixer's exposed parameters "Music_Volume" and "Outdoor_Volume" (dB).
// With `fadeInOutOnTransition` it follows the transition screen: the state `onFadeOut` starts a
// fade-out, the state `onFadeIn` a fade-in; OnFadeOut and OnFadeIn may be called from authored
// events as well.
//
// One clock `t` serves both directions: a fade-in moves it up toward `fadeInTime`, a fade-out
// down toward 0, and the level is read from the fade's curve at the clock's place, so a fade
// reversed half-way goes on from the level it reached. The very first fade-in starts from level 0
// and the very first fade-out from the full level. A fade ends when its time is over, on the step
// that sets the curve's last value, whatever that value is; the clock stays within the fade's
// length, so the next fade starts at once. A fade superseded by the other direction ends at its
// next step. Each step is a pollable action of the routine host; a fade of no length (or whose
// length is not a number) reaches its end at its first step.
//
// A single instance (MonoSingleton); with `dontDestroyOnLoad` its object stays across scene loads
// (a child object, whose root then stays too). A duplicate removes itself at its first frame.

#include <cstdint>

#include "platform/animation/animation_curve.h"
#include "platform/audio/audio_mixer.h"
#include "platform/core/ref.h"
#include "runtime/min_max_slider.h"
#include "runtime/mono_singleton.h"
#include "sceneflow/transition.h"

namespace Orvelle::Gloamward {

class VolumeManager : public Tools::MonoSingleton<VolumeManager> {
  public:
    enum class TransitionTime : int32_t { In = 0, Out = 1, None = 2 };

    static constexpr const char* kMusicVolume = "Music_Volume";
    static constexpr const char* kOutdoorVolume = "Outdoor_Volume";

    // Authored settings.
    bool dontDestroyOnLoad = true;
    platform::Ref<platform::AudioMixer> mixer;
    // Volume in dB at fade level 0 (min) and 1 (max).
    Tools::MinMaxSlider rangeDB{.limitMin = -80.0f, .limitMax = 20.0f, .min = -80.0f, .max = 0.0f};
    bool fadeInOutOnTransition = false;
    Tools::Transition::TransitionState onFadeIn = Tools::Transition::TransitionState::Opening;
    Tools::Transition::TransitionState onFadeOut = Tools::Transition::TransitionState::PreClosing;
    float fadeInTime = 1.0f;  // seconds
    platform::AnimationCurve fadeInCurve{platform::Keyframe(0.0f, 0.0f, 1.0f, 1.0f),
                                         platform::Keyframe(1.0f, 1.0f, 1.0f, 1.0f)};
    float fadeOutTime = 1.0f;  // seconds
    platform::AnimationCurve fadeOutCurve{platform::Keyframe(0.0f, 1.0f, -1.0f, -1.0f),
                                          platform::Keyframe(1.0f, 0.0f, -1.0f, -1.0f)};

    TransitionTime time = TransitionTime::None;  // the fade in progress
    float t = 0.0f;                              // the fade clock, seconds, shared by both directions

    // Receives the transition screen's phases.
    void EventHandler(platform::Object* sender, Tools::TransitionEvent& e);
    void OnFadeOut();
    void OnFadeIn();

    // The fade steps (pollable actions): one frame of fading; false when the fade is over or
    // superseded.
    bool FadeInStep();
    bool FadeOutStep();

  protected:
    void OnCreate() override;
    void Init() override;
    void Deinit() override;

  private:
    void SetVolumes(float level);

    platform::Ref<Tools::Transition> subscribedTo_;  // the screen whose event EventHandler is on
};

// Whether `state` is one of the transition screen's phases (an authored number may be anything).
bool IsTransitionState(Tools::Transition::TransitionState state);

}  // namespace Orvelle::Gloamward
