/*
 * Both calls hand the sound over and keep no handle to it; PlayAudio3D remembers just the clip's
 * number, which PlayAudioBank neither reads nor changes.
 */
#include "audio/remote_sound_emmiter.h"

#include "audio/global_sound_emmiter.h"

namespace Orvelle::Tools {

void RemoteSoundEmmiter::PlayAudioBank() {
    const PlayAudio record = resource;  // this component may go with the game code it runs
    record.PlayAtObjectPosition(GetSceneObject());
}

void RemoteSoundEmmiter::PlayAudio3D(platform::AudioClip* clip) {
    if (clip == nullptr) return;
    const int id = clip->InstanceNumber();
    if (preventRepeat && id == _lastClipID) return;
    const platform::Ref<RemoteSoundEmmiter> self(this);
    GlobalSoundEmmiter::PlaySound(clip, GetSceneObject().GetTransform().Position(), 1.0f, {}, false, {},
                                  nullptr, "");
    // Playing can run game code that destroys this component, hence the check before the write.
    // The number is stored with preventRepeat off too, so switching it on later refuses that clip
    // at once.
    if (self) _lastClipID = id;
}

}  // namespace Orvelle::Tools

GW_REFLECT(Orvelle::Tools::RemoteSoundEmmiter, "Orvelle.Tools.RemoteSoundEmmiter", platform::Component)
    .Field("resource", &Orvelle::Tools::RemoteSoundEmmiter::resource)
    .Field("preventRepeat", &Orvelle::Tools::RemoteSoundEmmiter::preventRepeat)
    .Method("PlayAudioBank", &Orvelle::Tools::RemoteSoundEmmiter::PlayAudioBank)
    .Method("PlayAudio3D", &Orvelle::Tools::RemoteSoundEmmiter::PlayAudio3D);
