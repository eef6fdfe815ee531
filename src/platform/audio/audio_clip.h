#pragma once
// `AudioClip`: a sound loaded from content/resources (".wav", ".ogg" and ".oga" files, by resource path
// without extension, through Resources), or made in memory from samples.
//
// Short clips are decoded whole into 16-bit samples when loaded. Clips longer than
// kStreamAboveSeconds stay in their file and are decoded piece by piece while they play (each
// playing voice reads the file on its own), so a music loop costs no more memory than a chime.
// Either way the length is known at load: a file whose samples cannot all be reached (a truncated
// stream) is refused then, not halfway through playing.
//
// Mono and stereo only, 8 to 192 kHz.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/object.h"

namespace platform {

class AudioClip final : public Object {
  public:
    static constexpr double kStreamAboveSeconds = 5.0;

    // Reads `file`; nullptr with a one-line `error` (without the file's name) when it is refused.
    static std::unique_ptr<AudioClip> Load(const std::filesystem::path& file, std::string& error);
    // A decoded clip of interleaved samples; `samples.size()` a multiple of `channels`.
    static std::unique_ptr<AudioClip> FromSamples(std::string name, int channels, int frequency,
                                                  std::vector<int16_t> samples);

    // Length in seconds, and in samples per channel.
    double Length() const { return static_cast<double>(samples_) / frequency_; }
    int64_t Samples() const { return samples_; }
    int Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    // Unique among the clips of this run, never reused.
    int InstanceNumber() const { return instanceNumber_; }

    bool IsStreamed() const { return !file_.empty(); }
    // The decoded samples (interleaved); empty for a streamed clip.
    std::span<const int16_t> Decoded() const { return pcm_; }
    // The file a streamed clip reads from; empty for a decoded one.
    const std::filesystem::path& StreamFile() const { return file_; }

    AudioClip();  // an empty clip, for Load and FromSamples

  private:
    int channels_ = 1;
    int frequency_ = 44100;
    int64_t samples_ = 0;
    int instanceNumber_;
    std::vector<int16_t> pcm_;
    std::filesystem::path file_;
};

}  // namespace platform
