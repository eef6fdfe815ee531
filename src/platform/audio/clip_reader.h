#pragma once
// `ClipReader`: one open sound file (WAV or Ogg Vorbis, as its name says: sound_file.h), read as
// interleaved 16-bit samples. Clips decode through it once; a streamed clip keeps one per playing
// voice. Opening allocates; reading and seeking into a caller's buffer do not.

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>

namespace platform {

struct ClipFormat {
    int channels = 0;
    int frequency = 0;   // samples per second, per channel
    int64_t frames = 0;  // samples per channel
};

class ClipReader {
  public:
    ClipReader() = default;
    ~ClipReader();
    ClipReader(const ClipReader&) = delete;
    ClipReader& operator=(const ClipReader&) = delete;

    // Opens `file`; false with a one-line `error` (no path in it) when it is not a readable sound.
    bool Open(const std::filesystem::path& file, std::string& error);
    void Close();
    bool IsOpen() const { return file_ != nullptr; }
    const ClipFormat& Format() const { return format_; }

    // Moves to sample frame `frame` (0 to Format().frames); false when the file refuses it.
    bool Seek(int64_t frame);
    // Reads whole frames into `out` (interleaved); the number read, 0 at the end or on a fault.
    int64_t Read(std::span<int16_t> out);

  private:
    void* file_ = nullptr;  // SNDFILE*, kept out of this header
    ClipFormat format_;
};

}  // namespace platform
