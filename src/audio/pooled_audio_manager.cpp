/*
 * Supplies the parts of SourcePools that depend on the handle type: it wraps a source in an
 * AudioPlayer and hooks the player's release so that the source goes back to the pools.
 */
#include "audio/pooled_audio_manager.h"

#include "platform/authoring/reflect.h"

namespace Orvelle::Tools {

std::shared_ptr<AudioPlayer> PooledAudioManager::MakeHandle(platform::Ref<platform::AudioSource> source,
                                                            std::string pool, bool loop) {
    auto player = std::make_shared<AudioPlayer>();
    player->elements = source;
    // Kept on the player because the release callbacks are given nothing but the player itself.
    player->audioId = std::move(pool);
    player->loop = loop;
    return player;
}

void PooledAudioManager::AddRelease(AudioPlayer& handle, bool onSpeaker) {
    using Handler = Player<>::PlayerEvent::Handler;
    // The event is typed on the base Player<>, so both callbacks take that type and cast down to
    // reach audioId and elements.
    handle.onRelease.Add(onSpeaker ? Handler::Bind<&PooledAudioManager::ReleaseSpeaker>(this)
                                   : Handler::Bind<&PooledAudioManager::ReleaseSound>(this));
}

// Only AudioPlayers are given these callbacks (AddRelease).
void PooledAudioManager::ReleaseSound(Player<>& item) {
    auto& player = static_cast<AudioPlayer&>(item);
    ReleaseSoundOf(player.audioId, player.elements);
}

// The cast is unchecked: binding this to any other kind of player would be undefined behaviour.
void PooledAudioManager::ReleaseSpeaker(Player<>& item) {
    auto& player = static_cast<AudioPlayer&>(item);
    ReleaseSpeakerOf(player.audioId, player.elements);
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::PooledAudioManager, "Orvelle.Tools.PooledAudioManager", platform::Component);
