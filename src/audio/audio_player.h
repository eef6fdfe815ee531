#pragma once
// `AudioPlayer`: the player (play/player.h) of one pooled audio source, made by
// PooledAudioManager. Hold starts the source and sets the lifetime to the clip's length; each
// frame the lifetime runs down on the game clock unless the sound loops; it releases once the
// lifetime is used up (or when aborted) by stopping the source. Its release callbacks give the
// source back to the pool named `audioId`. The pitch does not shorten the lifetime.

#include <string>

#include "platform/audio/audio_source.h"
#include "platform/core/ref.h"
#include "play/player.h"

namespace Orvelle::Tools {

class AudioPlayer final : public Player<platform::Ref<platform::AudioSource>> {
  public:
    std::string audioId;  // the pool the source goes back to
    bool loop = false;

    // -1 while looping, else the seconds left.
    float Lifetime() const override { return loop ? -1.0f : lifetime; }
    void Hold() override;

  protected:
    void SetLifetime(float) override {}  // the clip decides
    bool ReleaseCondition() override { return lifetime <= 0.0f; }
    void Releasing() override;
    void Updating() override;
    void Pausing() override;
    void Resuming() override;
};

}  // namespace Orvelle::Tools
