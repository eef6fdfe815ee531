#pragma once
// `SoundEmitter`: a component with a list of PlayAudio records that it plays by mode at its own
// position, keeping the sounds it started until they release, so that it can pause, resume and
// abort them. Its operations are meant for event lists and animation events.
//
// Walks. Playing and the pause, resume and abort walks call into the pools and the sounds (game
// code that may destroy this emitter, play more or release sounds): records are copied before
// they play, walks go by index over what they visit and stop once this emitter is gone.

#include <memory>
#include <string>
#include <vector>

#include "audio/play_audio.h"
#include "audio/sound_container.h"
#include "platform/audio/audio_clip.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component.h"

namespace Orvelle::Tools {

class SoundEmitter final : public platform::Component {
  public:
    enum class Mode { Random = 0, PingPong = 1, Clamp = 2, Loop = 3, All = 4, Position = 5 };

    // The running sounds it started and that have not released yet, in order.
    std::vector<std::shared_ptr<SoundContainer>> containers;

    // By playMode, at this emitter's object; nothing without records.
    void Play();
    // The first record named `audioName`; nothing when none is.
    void PlayAudioClip(const std::string& audioName);
    // Record `audioIndex`; an index outside the list is logged and plays nothing.
    void PlayAudioClipAtIndex(int audioIndex);
    // `clip` through record positionPlay's settings, or on the default source at this object
    // when positionPlay is past the records. Not kept in `containers`.
    void PlayAudioClip_Single(platform::AudioClip* clip);
    void Pause();
    void Resume();
    void Abort();

    // For tools and tests.
    void SetMode(Mode mode) { playMode = mode; }
    int PositionPlay() const { return positionPlay; }
    void SetPositionPlay(int position) { positionPlay = position; }
    std::vector<PlayAudio>& Resource() { return resource; }

  private:
    GW_REFLECT_ACCESS;

    // Plays record `index` and keeps its sound.
    void PlayRecord(size_t index);
    // The release callback of its sounds: forgets the first kept one on `source`.
    void Released(const std::string& id, platform::Ref<platform::AudioSource>& source);
    using ContainerCall = void (SoundContainer::*)();
    void ForEachContainer(ContainerCall call);

    Mode playMode = Mode::Random;     // authored
    std::vector<PlayAudio> resource;  // authored
    int positionPlay = 0;             // authored ("index initial")
};

}  // namespace Orvelle::Tools
