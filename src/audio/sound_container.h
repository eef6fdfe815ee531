#pragma once
// `SoundContainer`: the emitter container (play/emitter_container.h) of one pooled audio source,
// made by GlobalSoundEmmiter. The same hooks as AudioPlayer; its `id` names the pool the source
// goes back to. Paused, it waits for Resume even when aborted.

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "play/emitter_container.h"

namespace Orvelle::Tools {

class SoundContainer final : public EmitterContainer<platform::Ref<platform::AudioSource>> {
  public:
    bool loop = false;

    // Sets the lifetime to the clip's length, starts the source and registers the poll.
    void Hold() override;

  protected:
    bool ReleaseCondition() override { return lifetime <= 0.0f; }
    void Releasing() override;
    void Updating() override;
    void Pausing() override;
    void Resuming() override;

  private:
    float lifetime = 0.0f;  // seconds left
};

}  // namespace Orvelle::Tools
