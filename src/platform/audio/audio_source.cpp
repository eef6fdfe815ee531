/*
 * Keeps a sound's playback state and makes a device voice follow it. Play, Pause, Stop and
 * SetTimeSamples change flags and the position at once, but a voice is started only in Advance,
 * which the audio step calls for enabled sources. startPending_ carries the request from one to
 * the other. Because the position is moved on here and not read back from the device, timing is
 * the same with no device at all.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_system.h"
#include "platform/core/transform.h"

namespace platform {

AudioClip* AudioSource::Clip() const { return clip_.Get(); }

void AudioSource::SetClip(AudioClip* clip) {
    // Setting the same clip again leaves a running sound alone. Otherwise Stop comes first, so the
    // voice of the old clip does not outlive the change.
    if (clip_.Id() == Ref<AudioClip>(clip).Id()) return;
    Stop();
    clip_ = clip;
}

void AudioSource::Play() {
    AudioSystem::Get();  // the audio step runs from now on
    const AudioClip* clip = clip_.Get();
    // Leaves the current state as it was. Refusing an empty clip also keeps a zero length away
    // from the wrap in Advance, which divides by it.
    if (clip == nullptr || clip->Samples() == 0) return;
    // A sound already under way starts over; a stopped one starts where it was put.
    if (playing_ || position_ >= static_cast<double>(clip->Samples())) position_ = 0.0;
    Silence();
    playing_ = true;
    paused_ = false;
    startPending_ = true;
}

void AudioSource::Pause() {
    if (!playing_ || paused_) return;
    paused_ = true;
    // HasDevice is asked first because Device() would open one. A pause that comes before the
    // voice exists is made up for in Advance, right after the start.
    if (AudioSystem::Get().HasDevice()) AudioSystem::Get().Device()->SetPaused(voice_, true);
}

void AudioSource::UnPause() {
    if (!playing_ || !paused_) return;
    paused_ = false;
    if (AudioSystem::Get().HasDevice()) AudioSystem::Get().Device()->SetPaused(voice_, false);
}

void AudioSource::Stop() {
    Silence();
    playing_ = false;
    paused_ = false;
    startPending_ = false;
    position_ = 0.0;
}

void AudioSource::SetTimeSamples(int64_t samples) {
    const AudioClip* clip = clip_.Get();
    // Without a clip the position can only be 0. The end itself is allowed, and Play on a stopped
    // source rewinds from there.
    const int64_t end = clip != nullptr ? clip->Samples() : 0;
    position_ = static_cast<double>(std::clamp<int64_t>(samples, 0, end));
    // The voice is replaced at the next audio step, from the new position. paused_ is kept, so a
    // paused sound stays paused after the jump.
    if (playing_) {
        Silence();
        startPending_ = true;
    }
}

// A volume of 0.5 through a group heard at 0.1 gives 0.05. An unknown group name multiplies by 1,
// since the mixer's HeardGain returns that for kNoGroup.
float AudioSource::HeardGain() const {
    float gain = std::clamp(volume, 0.0f, 1.0f);
    if (const AudioMixer* m = mixer.Get(); m != nullptr && !outputGroup.empty())
        gain *= m->HeardGain(m->FindGroup(outputGroup));
    return gain;
}

void AudioSource::OnEnable() {
    JoinInstanceList();
    if (playOnAwake) Play();
}

void AudioSource::OnDisable() {
    // Once off the list the source gets no more Advance calls, so the voice has to be ended here.
    Stop();
    LeaveInstanceList();
}

// Drops the voice but leaves the flags and position alone, so callers can restart from the same
// place.
void AudioSource::Silence() {
    if (voice_ && AudioSystem::Get().HasDevice()) AudioSystem::Get().Device()->Stop(voice_);
    voice_ = {};
}

void AudioSource::Advance(double seconds, AudioBackend* device) {
    if (!playing_) return;
    const AudioClip* clip = clip_.Get();
    if (clip == nullptr) {  // the clip was unloaded
        Stop();
        return;
    }
    const float speed = std::max(pitch, 0.0f);
    // The starting step does not move the position, so the first samples are not skipped. The flag
    // is cleared even without a device, which keeps silent timing identical.
    if (startPending_) {
        startPending_ = false;
        if (device != nullptr)
            voice_ = device->Start(*clip, TimeSamples(), loop, speed, HeardGain(), GetTransform().Position());
        if (paused_ && device != nullptr) device->SetPaused(voice_, true);
        return;
    }
    if (paused_) return;
    const double end = static_cast<double>(clip->Samples());
    // Counted in the clip's own frames and kept fractional: 1/60 s at 44100 Hz and pitch 1.5 adds
    // 1102.5.
    position_ += seconds * clip->Frequency() * speed;
    if (position_ >= end) {
        if (!loop) {
            // Played to the end: the device plays out what it holds; the source is done now.
            if (device != nullptr) device->Finish(voice_);
            // Forgetting the handle lets the tail play out: a later Play or Stop has no voice to
            // cut off.
            voice_ = {};
            playing_ = false;
            position_ = 0.0;
            return;
        }
        // Keeps the overshoot so loops stay in time, even if a long frame spans several laps: 2050
        // in a clip of 1000 becomes 50.
        position_ = std::fmod(position_, end);
    }
    if (device != nullptr) device->Update(voice_, loop, speed, HeardGain(), GetTransform().Position());
}

}  // namespace platform

// These ranges apply to the reflected fields. Game code can write the public members directly,
// which is why HeardGain and Advance limit them again.
GW_REFLECT(platform::AudioSource, "AudioSource", platform::Component)
    .Field("clip", &platform::AudioSource::clip_)
    .Field("volume", &platform::AudioSource::volume)
    .Check("volume", "a volume from 0 to 1",
           [](const platform::AudioSource& s) { return s.volume >= 0.0f && s.volume <= 1.0f; })
    .Field("pitch", &platform::AudioSource::pitch)
    .Check("pitch", "a pitch from 0 to 3",
           [](const platform::AudioSource& s) { return s.pitch >= 0.0f && s.pitch <= 3.0f; })
    .Field("loop", &platform::AudioSource::loop)
    .Field("playOnAwake", &platform::AudioSource::playOnAwake)
    .Field("mixer", &platform::AudioSource::mixer)
    .Field("outputGroup", &platform::AudioSource::outputGroup)
    .Method("Play", &platform::AudioSource::Play)
    .Method("Pause", &platform::AudioSource::Pause)
    .Method("UnPause", &platform::AudioSource::UnPause)
    .Method("Stop", &platform::AudioSource::Stop);
