#pragma once
// `RemoteSoundEmmiter`: plays one PlayAudio record, or any clip, at its own position; with
// `preventRepeat` it refuses to play the same clip twice in a row. Meant for event lists.

#include "audio/play_audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component.h"

namespace Orvelle::Tools {

class RemoteSoundEmmiter final : public platform::Component {
  public:
    bool preventRepeat = false;  // authored

    // The record at this object; the sound is not kept.
    void PlayAudioBank();
    // `clip` on GlobalSoundEmmiter's default source here, pitch 1, once, unattached.
    void PlayAudio3D(platform::AudioClip* clip);

    // For tools and tests.
    PlayAudio& Resource() { return resource; }

  private:
    GW_REFLECT_ACCESS;

    PlayAudio resource;    // authored
    int _lastClipID = -1;  // the instance number of the clip last played by PlayAudio3D
};

}  // namespace Orvelle::Tools
