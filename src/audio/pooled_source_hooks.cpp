/*
 * Source operations behind AudioPlayer's hooks; each one accepts a missing source, and the
 * remaining time is held by the caller.
 */
#include "audio/pooled_source_hooks.h"

#include "platform/audio/audio_clip.h"
#include "platform/core/engine.h"

namespace Orvelle::Tools::pooled_source {

float Start(const platform::Ref<platform::AudioSource>& source) {
    platform::AudioSource* s = source.Get();
    if (s == nullptr) return 0.0f;
    const platform::AudioClip* clip = s->Clip();
    // Without a clip the length is 0, yet Play is still called on the source.
    const float length = clip != nullptr ? static_cast<float>(clip->Length()) : 0.0f;
    s->Play();
    return length;
}

float RunDown(float lifetime, bool loop) {
    // With 2.0 seconds left and a frame of 0.5, the result is 1.5; a looping sound stays at 2.0.
    return loop ? lifetime : lifetime - platform::Engine::Get().Clock().FrameTime();
}

void Stop(const platform::Ref<platform::AudioSource>& source) {
    if (platform::AudioSource* s = source.Get()) s->Stop();
}

void Pause(const platform::Ref<platform::AudioSource>& source) {
    if (platform::AudioSource* s = source.Get()) s->Pause();
}

void Resume(const platform::Ref<platform::AudioSource>& source) {
    if (platform::AudioSource* s = source.Get()) s->UnPause();
}

}  // namespace Orvelle::Tools::pooled_source
