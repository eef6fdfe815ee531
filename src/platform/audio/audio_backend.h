#pragma once
// `AudioBackend`: the sound device and its voices (OpenAL Soft underneath; no other file includes
// its headers). A voice plays one clip from a sample position, fed in chunks from the clip's
// decoded samples or, for a streamed clip, from its own reader of the clip's file.
//
// Voices are reached by `VoiceHandle`s carrying a generation: once a voice is stopped or has
// played out, every handle to it reads as dead and every call through it does nothing, so a
// source never needs to know when its sound ended on the device side.
//
// Everything here runs on the main thread. Starting a voice may open a file (a streamed clip);
// the per-frame calls (Update, Pause, Pump) allocate nothing.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/core/vector.h"

namespace platform {

class AudioClip;

struct VoiceHandle {
    uint32_t index = 0;
    uint32_t generation = 0;  // 0: no voice
    explicit operator bool() const { return generation != 0; }
};

class AudioBackend {
  public:
    static constexpr int kVoices = 48;

    AudioBackend();
    ~AudioBackend();
    AudioBackend(const AudioBackend&) = delete;
    AudioBackend& operator=(const AudioBackend&) = delete;

    // Opens the default device; false with a one-line `error` when there is none.
    bool Open(std::string& error);
    // Cuts every voice and closes the device (a wave-file device writes its file out then).
    void Close();
    bool IsOpen() const;

    // Starts `clip` at sample frame `from`; a dead handle when closed, no voice is free, or a
    // streamed clip's file cannot be read.
    VoiceHandle Start(const AudioClip& clip, int64_t from, bool loop, float pitch, float gain,
                      Vector3 position);
    bool Alive(VoiceHandle voice) const;
    void Update(VoiceHandle voice, bool loop, float pitch, float gain, Vector3 position);
    void SetPaused(VoiceHandle voice, bool paused);
    // Silences the voice at once.
    void Stop(VoiceHandle voice);
    // The sound ended on the engine's side: the voice plays out what it already holds, then frees.
    void Finish(VoiceHandle voice);
    // Once per audio step: refills the voices' queues and frees those that played out.
    void Pump();

  private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace platform
