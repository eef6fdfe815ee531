// The OpenAL Soft side of AudioBackend. All device state lives in AudioBackend::State.

#include <AL/al.h>
#include <AL/alc.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>

#include "platform/audio/audio_backend.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/clip_reader.h"
#include "platform/core/ref.h"

namespace platform {
namespace {

// Four buffers of 4096 frames hold 16384 frames, about 0.37 s at 44.1 kHz and pitch 1. Pump has to
// come round sooner than that, or the queue runs dry.
constexpr int kQueued = 4;          // buffers per voice
constexpr int kChunkFrames = 4096;  // sample frames per buffer: about 0.1 s ahead each at 44.1 kHz
constexpr float kMinPitch = 0.01f;  // OpenAL refuses 0; the engine holds a pitch-0 sound still

// Start takes only Free voices. Playing voices are refilled by Pump; Draining ones get no new
// data, no longer answer to a handle, and turn Free once their queue has played.
enum class VoiceState : uint8_t { Free, Playing, Draining };

struct Voice {
    ALuint source = 0;
    std::array<ALuint, kQueued> buffers{};
    // Starts at 1 because a handle with generation 0 means no voice.
    uint32_t generation = 1;
    VoiceState state = VoiceState::Free;
    bool paused = false;
    bool loop = false;
    bool fedToEnd = false;  // the clip's last sample is queued and no loop follows
    Ref<AudioClip> clip;
    int64_t cursor = 0;  // next sample frame to queue
    // What the device was last told; unchanged values are not sent again (each call locks it).
    float sentPitch = -1.0f;
    float sentGain = -1.0f;
    Vector3 sentPosition{NAN, NAN, NAN};
    ClipReader reader;  // streamed clips only
    // Room for a full chunk of stereo, two interleaved samples per frame; a clip may have no more
    // than two channels.
    std::array<int16_t, kChunkFrames * 2> chunk{};
};

}  // namespace

struct AudioBackend::State {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    std::array<Voice, kVoices> voices;

    // Gives the voice only while the handle's generation matches and the voice is in use. Every
    // public call on a handle goes through here, which is why stale handles do nothing.
    Voice* Find(VoiceHandle h) {
        if (!h || h.index >= voices.size()) return nullptr;
        Voice& v = voices[h.index];
        return v.generation == h.generation && v.state != VoiceState::Free ? &v : nullptr;
    }

    // Fills `v.chunk` from the clip at the cursor, wrapping when looping; the frames filled.
    static int Fill(Voice& v, const AudioClip& clip) {
        const int channels = clip.Channels();
        int filled = 0;
        // A clip of 5000 frames fills 4096, then 904. Without looping, the second call sets
        // fedToEnd and returns the short chunk, and the third returns 0. With looping, the second
        // call adds 3192 frames from the start and leaves the cursor there. The clip must not be
        // empty, or a loop would never fill anything; Start refuses such clips.
        while (filled < kChunkFrames && !v.fedToEnd) {
            if (v.cursor >= clip.Samples()) {
                if (!v.loop) {
                    v.fedToEnd = true;
                    break;
                }
                v.cursor = 0;
                // A streamed clip reads from the reader's own position, so it has to be moved
                // along with the cursor.
                if (clip.IsStreamed() && !v.reader.Seek(0)) {
                    v.fedToEnd = true;
                    break;
                }
            }
            const int want =
                static_cast<int>(std::min<int64_t>(kChunkFrames - filled, clip.Samples() - v.cursor));
            const std::span<int16_t> out(v.chunk.data() + static_cast<size_t>(filled * channels),
                                         static_cast<size_t>(want * channels));
            int got = want;
            if (clip.IsStreamed()) {
                // Read counts sample frames, not single samples. It may give fewer than asked, in
                // which case the loop asks again for the rest.
                got = static_cast<int>(v.reader.Read(out));
                if (got == 0) {  // the file changed under us: end the sound here
                    v.fedToEnd = true;
                    break;
                }
            } else {
                std::copy_n(clip.Decoded().data() + v.cursor * channels, want * channels, out.data());
            }
            filled += got;
            v.cursor += got;
        }
        return filled;
    }

    // Queues `buffer` with the next chunk; false when nothing was left to queue.
    static bool Queue(Voice& v, ALuint buffer) {
        const AudioClip* clip = v.clip.Get();
        // The clip is gone: nothing more can be read, but the chunks already queued still play.
        if (clip == nullptr) {
            v.fedToEnd = true;
            return false;
        }
        const int frames = Fill(v, *clip);
        if (frames == 0) return false;
        const ALenum format = clip->Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        // The size is in bytes: 904 stereo frames of 16 bits are 904 * 2 * 2 = 3616. OpenAL copies
        // the data, so v.chunk can be reused at once for the next buffer.
        alBufferData(buffer, format, v.chunk.data(), frames * clip->Channels() * 2, clip->Frequency());
        alSourceQueueBuffers(v.source, 1, &buffer);
        return true;
    }

    // Returns a voice to the free pool. The source and buffers stay allocated for the next sound;
    // the remaining fields are set again by Start.
    static void Reset(Voice& v) {
        // The stop has to come first, since OpenAL refuses to change AL_BUFFER on a playing or
        // paused source.
        alSourceStop(v.source);
        alSourcei(v.source, AL_BUFFER, 0);  // unqueues everything
        v.reader.Close();
        v.clip = {};
        v.state = VoiceState::Free;
        // Kills every handle given out for this sound. Zero is skipped on wraparound because it
        // means no voice.
        if (++v.generation == 0) v.generation = 1;
    }
};

AudioBackend::AudioBackend() : state_(std::make_unique<State>()) {}
AudioBackend::~AudioBackend() { Close(); }

bool AudioBackend::IsOpen() const { return state_->context != nullptr; }

bool AudioBackend::Open(std::string& error) {
    if (IsOpen()) return true;
    State& s = *state_;
    s.device = alcOpenDevice(nullptr);
    if (s.device == nullptr) {
        error = "no audio device could be opened";
        return false;
    }
    s.context = alcCreateContext(s.device, nullptr);
    // IsOpen goes by the context alone, so a failure here must clear both pointers for a later
    // Open to try again.
    if (s.context == nullptr || alcMakeContextCurrent(s.context) == ALC_FALSE) {
        error = "the audio device refused a context";
        if (s.context != nullptr) alcDestroyContext(s.context);
        alcCloseDevice(s.device);
        s.context = nullptr;
        s.device = nullptr;
        return false;
    }
    // A flat 2D game: position pans, distance does not fade.
    alDistanceModel(AL_NONE);
    // Clears any earlier error, so the check after the loop sees only what creating the voices
    // raised.
    alGetError();
    for (Voice& v : s.voices) {
        alGenSources(1, &v.source);
        alGenBuffers(kQueued, v.buffers.data());
    }
    if (alGetError() != AL_NO_ERROR) {
        error = "the audio device has too few voices";
        Close();
        return false;
    }
    return true;
}

void AudioBackend::Close() {
    State& s = *state_;
    if (s.context == nullptr) return;
    // The voices go first, while their context is still current. Reset detaches the buffers,
    // because OpenAL does not delete a buffer that is still queued on a source. It also bumps the
    // generation, so handles from before a Close stay dead after the device is opened again.
    for (Voice& v : s.voices) {
        if (v.source != 0) {
            State::Reset(v);
            alDeleteSources(1, &v.source);
            alDeleteBuffers(kQueued, v.buffers.data());
        }
        v.source = 0;
        v.buffers = {};
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(s.context);
    alcCloseDevice(s.device);
    s.context = nullptr;
    s.device = nullptr;
}

VoiceHandle AudioBackend::Start(const AudioClip& clip, int64_t from, bool loop, float pitch, float gain,
                                Vector3 position) {
    State& s = *state_;
    if (!IsOpen() || clip.Samples() == 0) return {};
    const auto free = std::find_if(s.voices.begin(), s.voices.end(),
                                   [](const Voice& v) { return v.state == VoiceState::Free; });
    if (free == s.voices.end()) return {};
    Voice& v = *free;
    // With 1000 samples, a start at 5000 becomes 999. The check for an empty clip above keeps the
    // upper bound from falling below 0.
    from = std::clamp<int64_t>(from, 0, clip.Samples() - 1);
    if (clip.IsStreamed()) {
        std::string error;
        // The voice is still Free at this point, so a file that fails to open leaves it available
        // to the next Start.
        if (!v.reader.Open(clip.StreamFile(), error) || !v.reader.Seek(from)) {
            v.reader.Close();
            return {};
        }
    }
    v.clip = Ref<AudioClip>(const_cast<AudioClip*>(&clip));
    // Values that no real setting can equal, so that the first Update sends all three to the
    // device whatever the previous sound left there.
    v.sentPitch = -1.0f;
    v.sentGain = -1.0f;
    v.sentPosition = {NAN, NAN, NAN};
    v.cursor = from;
    v.loop = loop;
    v.paused = false;
    v.fedToEnd = false;
    v.state = VoiceState::Playing;
    // A short clip may run out before all four buffers are used; the unused ones stay out of the
    // queue.
    for (ALuint buffer : v.buffers) {
        if (!State::Queue(v, buffer)) break;
    }
    const VoiceHandle handle{static_cast<uint32_t>(free - s.voices.begin()), v.generation};
    // Sent before playback begins, so the first samples already have the right pitch, gain and
    // position. Update finds the voice only because its state is already Playing.
    Update(handle, loop, pitch, gain, position);
    alSourcePlay(v.source);
    return handle;
}

bool AudioBackend::Alive(VoiceHandle voice) const { return state_->Find(voice) != nullptr; }

void AudioBackend::Update(VoiceHandle voice, bool loop, float pitch, float gain, Vector3 position) {
    Voice* v = state_->Find(voice);
    if (v == nullptr) return;
    // Takes effect when Fill next reaches the clip's end; chunks already queued are not changed.
    v->loop = loop;
    pitch = std::max(pitch, kMinPitch);
    gain = std::max(gain, 0.0f);
    if (pitch != v->sentPitch) alSourcef(v->source, AL_PITCH, pitch);
    if (gain != v->sentGain) alSourcef(v->source, AL_GAIN, gain);
    if (!(position == v->sentPosition))
        alSource3f(v->source, AL_POSITION, position.x, position.y, position.z);
    v->sentPitch = pitch;
    v->sentGain = gain;
    v->sentPosition = position;
}

void AudioBackend::SetPaused(VoiceHandle voice, bool paused) {
    Voice* v = state_->Find(voice);
    if (v == nullptr || v->paused == paused) return;
    v->paused = paused;
    if (paused) {
        alSourcePause(v->source);
    } else {
        alSourcePlay(v->source);
    }
}

void AudioBackend::Stop(VoiceHandle voice) {
    if (Voice* v = state_->Find(voice)) State::Reset(*v);
}

void AudioBackend::Finish(VoiceHandle voice) {
    Voice* v = state_->Find(voice);
    if (v == nullptr) return;
    // Draining keeps Start from taking the voice while its last chunks play. The new generation
    // makes the caller's handle dead at once, so Alive is false although sound is still coming
    // out.
    v->state = VoiceState::Draining;
    v->fedToEnd = true;
    if (++v->generation == 0) v->generation = 1;  // the engine's handle is done with it
}

void AudioBackend::Pump() {
    if (!IsOpen()) return;
    for (Voice& v : state_->voices) {
        if (v.state == VoiceState::Free) continue;
        ALint processed = 0;
        alGetSourcei(v.source, AL_BUFFERS_PROCESSED, &processed);
        for (ALint i = 0; i < processed; ++i) {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(v.source, 1, &buffer);
            // Played buffers come off the queue in either state, but only a Playing voice gets
            // them back with new data.
            if (v.state == VoiceState::Playing) State::Queue(v, buffer);
        }
        // A playing voice that used up no buffer since the last step has nothing to check.
        if (processed == 0 && v.state == VoiceState::Playing) continue;
        ALint queued = 0;
        ALint playing = AL_STOPPED;
        alGetSourcei(v.source, AL_BUFFERS_QUEUED, &queued);
        alGetSourcei(v.source, AL_SOURCE_STATE, &playing);
        // A Draining voice is done when its source has stopped, even if buffers are left in the
        // queue. A Playing one must have an empty queue and also be fed to its end.
        if (queued == 0 || (v.state == VoiceState::Draining && playing == AL_STOPPED)) {
            if (v.state == VoiceState::Draining || v.fedToEnd) {
                State::Reset(v);  // played out
                continue;
            }
        }
        // A long frame let the queue run dry: go on from what was queued since.
        if (v.state == VoiceState::Playing && !v.paused && playing == AL_STOPPED && queued > 0) {
            // Playing again starts from the head of the queue, which now holds only the fresh
            // chunks.
            alSourcePlay(v.source);
        }
    }
}

}  // namespace platform
