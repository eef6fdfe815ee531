#pragma once
// `PooledAudioManager`: the audio pools (source_pools.h) behind the play framework's audio
// family. Its sounds with a release hook are AudioPlayers; its banks are AudioClipBank and
// AudioSourceBank. A twin of GlobalSoundEmmiter with pools of its own.

#include <memory>

#include "audio/audio_player.h"
#include "audio/banks.h"
#include "audio/source_pools.h"

namespace Orvelle::Tools {

class PooledAudioManager final
    : public SourcePools<PooledAudioManager, DataEnum_AudioClipBank, DataEnum_AudioSourceBank, AudioPlayer> {
  private:
    friend class SourcePools<PooledAudioManager, DataEnum_AudioClipBank, DataEnum_AudioSourceBank,
                             AudioPlayer>;

    static std::shared_ptr<AudioPlayer> MakeHandle(platform::Ref<platform::AudioSource> source,
                                                   std::string pool, bool loop);
    void AddRelease(AudioPlayer& handle, bool onSpeaker);
    // The release callbacks of its players.
    void ReleaseSound(Player<>& item);
    void ReleaseSpeaker(Player<>& item);
};

}  // namespace Orvelle::Tools
