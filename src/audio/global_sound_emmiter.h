#pragma once
// `GlobalSoundEmmiter`: the audio pools (source_pools.h) behind the one-shot sounds and the
// sound emitters. Its sounds with a release hook are SoundContainers; its banks are ClipBank and
// SourceBank. A twin of PooledAudioManager with pools of its own.

#include <memory>
#include <string>

#include "audio/banks.h"
#include "audio/sound_container.h"
#include "audio/source_pools.h"

namespace Orvelle::Tools {

class GlobalSoundEmmiter final
    : public SourcePools<GlobalSoundEmmiter, DataEnum_ClipBank, DataEnum_SourceBank, SoundContainer> {
  private:
    friend class SourcePools<GlobalSoundEmmiter, DataEnum_ClipBank, DataEnum_SourceBank, SoundContainer>;

    static std::shared_ptr<SoundContainer> MakeHandle(platform::Ref<platform::AudioSource> source,
                                                      std::string pool, bool loop);
    void AddRelease(SoundContainer& handle, bool onSpeaker);
    // The release callbacks of its containers: the container's id and source.
    void ReleaseSound(const std::string& id, platform::Ref<platform::AudioSource>& source);
    void ReleaseSpeaker(const std::string& id, platform::Ref<platform::AudioSource>& source);
};

}  // namespace Orvelle::Tools
