#pragma once
// `AudioSource` (component "AudioSource"): plays one clip at a time from its scene object's
// position, through an optional mixer group.
//
// The source's own state is the truth, whether or not a device plays along: Play starts the clip
// at TimeSamples(); the audio step (audio_system.h) moves the position on by the frame's unscaled
// time times the pitch; a non-looping clip stops at its end (IsPlaying false, position 0 again),
// a looping one wraps. Without an audio device everything runs the same, silently.
//
// A sound started during a frame begins at that frame's audio step and moves on from the next.
// Disabling the source stops it; enabling it with playOnAwake plays it.

#include <cstdint>
#include <string>

#include "platform/audio/audio_backend.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component.h"
#include "platform/core/instance_list.h"
#include "platform/core/ref.h"

namespace platform {

class AudioClip;
class AudioMixer;
class AudioSystem;

class AudioSource final : public Component, public Listed<AudioSource> {
  public:
    // Authored.
    float volume = 1.0f;  // 0 to 1
    float pitch = 1.0f;   // playback speed factor; below 0 counts as 0 (the sound holds still)
    bool loop = false;
    bool playOnAwake = false;
    Ref<AudioMixer> mixer;    // with outputGroup: the group the sound goes through
    std::string outputGroup;  // a group of `mixer`; empty or unknown: straight out

    AudioClip* Clip() const;
    // Changing the clip stops the sound and rewinds.
    void SetClip(AudioClip* clip);

    void Play();  // from TimeSamples() when stopped; a playing or paused sound starts over
    void Pause();
    void UnPause();
    void Stop();  // and rewinds
    // Playing and not paused.
    bool IsPlaying() const { return playing_ && !paused_; }
    bool IsPaused() const { return playing_ && paused_; }

    // Playback position in samples per channel, 0 to the clip's Samples().
    int64_t TimeSamples() const { return static_cast<int64_t>(position_); }
    void SetTimeSamples(int64_t samples);

    // The gain heard: volume times the mixer groups' gains.
    float HeardGain() const;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    GW_REFLECT_ACCESS;
    friend class AudioSystem;
    // The audio step: moves the position on by `seconds` and keeps the voice in line.
    void Advance(double seconds, AudioBackend* device);
    void Silence();

    Ref<AudioClip> clip_;
    double position_ = 0.0;  // sample frames
    bool playing_ = false;
    bool paused_ = false;
    bool startPending_ = false;  // the voice starts (again) at the next audio step
    VoiceHandle voice_;
};

}  // namespace platform
