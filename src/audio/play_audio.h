#pragma once
// `PlayAudio`: an authored description of one sound — a clip picked from a clip bank, a source
// picked from a source bank, pitch, looping, attachment, speaker — played through
// GlobalSoundEmmiter. Sound emitters hold lists of them; the level manager embeds them.

#include <memory>
#include <string>

#include "audio/banks.h"
#include "audio/sound_container.h"
#include "audio/sound_settings.h"
#include "platform/authoring/reflect.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "runtime/min_max_slider.h"

namespace Orvelle::Tools {

class PlayAudio {
  public:
    PlayAudio() = default;
    explicit PlayAudio(std::string name) : _name(std::move(name)) {}

    std::string speaker;          // authored: the speaker channel; empty for none
    DataEnum_ClipBank play;       // authored: the clip
    DataEnum_SourceBank with;     // authored: the source template
    bool useRandomPitch = false;  // authored: draw the pitch from `slider`
    MinMaxSlider slider = sound_settings::DefaultPitchRange();  // authored
    bool attachToObject = false;  // authored: parent the source to the given object
    bool loop = false;            // authored
    float Pitch = 1.0f;           // the pitch without useRandomPitch

    // The picked clip at `pos` (a local offset under `obj` when attached); nothing when `play`
    // names no bank or no clip.
    std::shared_ptr<SoundContainer> Play(platform::Vector3 pos, platform::SceneObject* obj) const;
    std::shared_ptr<SoundContainer> PlayAtObjectPosition(platform::SceneObject& obj) const;
    // `clip` with this record's source, pitch, looping and attachment, always at position zero
    // (the parent's origin when attached, else the world's); `pos` is not used.
    void PlayAudioClip(platform::AudioClip* clip, platform::Vector3 pos, platform::SceneObject* obj) const;

    const std::string& name() const { return _name; }

  private:
    GW_REFLECT_ACCESS;
    std::string _name;  // authored: how a sound emitter finds the record
};

}  // namespace Orvelle::Tools
