/*
 * Plays an authored sound record through GlobalSoundEmmiter, either with the clip picked from its
 * bank or with a clip the caller supplies. Both ways share the record's source pick, pitch,
 * looping and attachment.
 */
#include "audio/play_audio.h"

#include "audio/global_sound_emmiter.h"

namespace Orvelle::Tools {

std::shared_ptr<SoundContainer> PlayAudio::Play(platform::Vector3 pos, platform::SceneObject* obj) const {
    const ClipBank* bank = play.item.Get();
    // Stops here on an index outside the bank or an empty slot, so a null result can simply mean
    // that nothing was picked.
    if (bank == nullptr || BankEntry(bank->audioClips, play.index) == nullptr) return nullptr;
    return GlobalSoundEmmiter::PlaySound(&play, &with, pos,
                                         sound_settings::Pitch(useRandomPitch, slider, Pitch), loop,
                                         sound_settings::Parent(attachToObject, obj), speaker);
}

std::shared_ptr<SoundContainer> PlayAudio::PlayAtObjectPosition(platform::SceneObject& obj) const {
    return Play(obj.GetTransform().Position(), &obj);
}

// The record's own `play` and `speaker` are not consulted here, so the bank check in Play does not
// apply. The handle from PlaySound is dropped, which leaves the caller no way to stop a looping
// sound through it.
void PlayAudio::PlayAudioClip(platform::AudioClip* clip, platform::Vector3,
                              platform::SceneObject* obj) const {
    GlobalSoundEmmiter::PlaySound(clip, &with, platform::Vector3{},
                                  sound_settings::Pitch(useRandomPitch, slider, Pitch), {}, loop, {},
                                  sound_settings::Parent(attachToObject, obj));
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::PlayAudio, "Orvelle.Tools.PlayAudio")
    .Field("_name", &Orvelle::Tools::PlayAudio::_name)
    .Field("speaker", &Orvelle::Tools::PlayAudio::speaker)
    .Field("play", &Orvelle::Tools::PlayAudio::play)
    .Field("with", &Orvelle::Tools::PlayAudio::with)
    .Field("useRandomPitch", &Orvelle::Tools::PlayAudio::useRandomPitch)
    .Field("slider", &Orvelle::Tools::PlayAudio::slider)
    .Field("attachToObject", &Orvelle::Tools::PlayAudio::attachToObject)
    .Field("loop", &Orvelle::Tools::PlayAudio::loop);
