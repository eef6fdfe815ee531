#pragma once
// The sound of a video file: its first audio stream decoded whole into interleaved 16-bit
// samples, for an AudioClip that an AudioSource plays beside the pictures. Mono and stereo
// tracks of planar or packed 16-bit or float samples; any other is refused.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace platform::video {

struct SoundTrack {
    int channels = 0;
    int frequency = 0;
    std::vector<int16_t> samples;  // interleaved
};

enum class SoundResult { Decoded, None, Refused };

// Decoded when `file` has a usable audio stream; None when it has no audio stream at all;
// Refused with a one-line `error` (without the file's name).
SoundResult DecodeSoundTrack(const std::filesystem::path& file, SoundTrack& track, std::string& error);

}  // namespace platform::video
