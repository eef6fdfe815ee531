#pragma once
// `AudioContainer` and `AudioController`: the audio family of the play framework. A container
// describes one sound much like PlayAudio, but plays it through PooledAudioManager and returns
// its AudioPlayer; its speaker is an id of the catalogue, used only with `useSpeaker`.

#include <memory>

#include "audio/audio_player.h"
#include "audio/banks.h"
#include "audio/sound_settings.h"
#include "game/catalogue/guid_select.h"
#include "platform/authoring/reflect.h"
#include "play/container.h"
#include "play/controller.h"
#include "runtime/min_max_slider.h"

namespace Orvelle::Tools {

class AudioContainer : public Container<AudioPlayer> {
  public:
    GUIDSelect speaker;             // authored: the speaker channel, with `useSpeaker`
    bool useSpeaker = false;        // authored
    DataEnum_AudioClipBank play;    // authored: the clip
    DataEnum_AudioSourceBank with;  // authored: the source template
    bool useRandomPitch = false;    // authored
    MinMaxSlider slider = sound_settings::DefaultPitchRange();  // authored
    bool attachToObject = false;                                // authored
    bool loop = false;                                          // authored
    float Pitch = 1.0f;

    // The picked clip at `obj`'s world position (a local offset under it when attached);
    // nothing when `play` names no bank or no clip.
    std::shared_ptr<AudioPlayer> Play(platform::SceneObject& obj) override;
};

class AudioController final : public Controller<AudioContainer, AudioPlayer> {
    GW_REFLECT_ACCESS;
};

}  // namespace Orvelle::Tools
