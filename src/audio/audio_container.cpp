/*
 * Turns an authored container into one pooled sound: the clip pick is checked against its bank,
 * the settings are gathered, and PooledAudioManager does the playing. The blocks at the end
 * register the authored field names of the container and its controller.
 */
#include "audio/audio_container.h"

#include "audio/pooled_audio_manager.h"

namespace Orvelle::Tools {

std::shared_ptr<AudioPlayer> AudioContainer::Play(platform::SceneObject& obj) {
    const AudioClipBank* bank = play.item.Get();
    // An index of -1, an index past the end of audioClips and an empty slot all end here, before
    // the pool is asked for anything.
    if (bank == nullptr || BankEntry(bank->audioClips, play.index) == nullptr) return nullptr;
    // Copied first: the pool runs game code that may take this container's controller away.
    const DataEnum_AudioClipBank clip = play;
    const DataEnum_AudioSourceBank source = with;
    // Without useSpeaker the authored id is ignored and the pool gets an empty channel.
    const std::string channel = useSpeaker ? speaker.value : std::string();
    return PooledAudioManager::PlaySound(&clip, &source, obj.GetTransform().Position(),
                                         sound_settings::Pitch(useRandomPitch, slider, Pitch), loop,
                                         sound_settings::Parent(attachToObject, &obj), channel);
}

}  // namespace Orvelle::Tools

// Pitch has no entry here, so it stays 1.0 unless code assigns it.
GW_REFLECT(Orvelle::Tools::AudioContainer, "Orvelle.Tools.AudioContainer", Orvelle::Tools::Container<>)
    .Field("speaker", &Orvelle::Tools::AudioContainer::speaker)
    .Field("useSpeaker", &Orvelle::Tools::AudioContainer::useSpeaker)
    .Field("play", &Orvelle::Tools::AudioContainer::play)
    .Field("with", &Orvelle::Tools::AudioContainer::with)
    .Field("useRandomPitch", &Orvelle::Tools::AudioContainer::useRandomPitch)
    .Field("slider", &Orvelle::Tools::AudioContainer::slider)
    .Field("attachToObject", &Orvelle::Tools::AudioContainer::attachToObject)
    .Field("loop", &Orvelle::Tools::AudioContainer::loop);

GW_REFLECT(Orvelle::Tools::AudioController, "Orvelle.Tools.AudioController", Orvelle::Tools::Controller<>)
    .Field("positionPlay", &Orvelle::Tools::AudioController::positionPlay)
    .Field("resources", &Orvelle::Tools::AudioController::resources);
