#pragma once
// `CheckSoundFile`: a sound file is read only as the format its name says, and only after what
// the decoder would trust is checked here. The formats are those the game ships: WAV (".wav") and
// Ogg Vorbis (".ogg", ".oga"). A WAV file must start as one. An Ogg file must start with a whole
// Vorbis stream header (its three header packets), read here with the Vorbis library itself: the
// decoder keeps part of a header it refuses (about 6 kB per refused file), so a damaged header is
// never handed to it. The header read is bounded (kLargestOggHeaderBytes).

#include <filesystem>
#include <string>

namespace platform {

// The most bytes read to find an Ogg Vorbis stream's three headers: the shipped files need 4 kB;
// the margin is for long comment headers (tags).
inline constexpr size_t kLargestOggHeaderBytes = 1024 * 1024;

enum class SoundFormat { Wav, OggVorbis };

struct SoundFileHeader {
    SoundFormat format = SoundFormat::Wav;
    int channels = 0;   // Ogg Vorbis only: what its header declares (0 for WAV)
    int frequency = 0;  // the same, samples per second
};

// Checks `file` against its name's format; false with a one-line `error` (no path in it).
bool CheckSoundFile(const std::filesystem::path& file, SoundFileHeader& header, std::string& error);

}  // namespace platform
