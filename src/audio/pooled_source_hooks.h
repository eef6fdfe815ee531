#pragma once
// The hooks that AudioPlayer and SoundContainer share: both drive one pooled audio source the
// same way. A source destroyed meanwhile (with its parent, say) is left alone.

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"

namespace Orvelle::Tools::pooled_source {

// Starts the source and answers the seconds it plays: its clip's length, 0 without a clip or a
// source (the handle then releases at its first poll).
float Start(const platform::Ref<platform::AudioSource>& source);
// The lifetime after one frame: less the frame's game time unless looping.
float RunDown(float lifetime, bool loop);
void Stop(const platform::Ref<platform::AudioSource>& source);
void Pause(const platform::Ref<platform::AudioSource>& source);
void Resume(const platform::Ref<platform::AudioSource>& source);

}  // namespace Orvelle::Tools::pooled_source
