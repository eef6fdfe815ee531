/*
 * Wraps one libsndfile handle. Open has the file's header checked first, then lets the library
 * open it, and stores handle and format only when both agree on the kind of file. Seek and Read
 * share the handle's position, so a read continues where the last call left off.
 */
#include "platform/audio/clip_reader.h"

#include <sndfile.h>

#include "platform/audio/sound_file.h"

namespace platform {

ClipReader::~ClipReader() { Close(); }

bool ClipReader::Open(const std::filesystem::path& file, std::string& error) {
    // Done before any check, so a failed Open leaves the reader closed, not on its previous file.
    Close();
    SoundFileHeader header;
    if (!CheckSoundFile(file, header, error)) return false;
    SF_INFO info{};
    SNDFILE* handle = sf_open(file.c_str(), SFM_READ, &info);
    if (handle == nullptr) {
        // With no handle to ask, a null argument fetches the reason for the failed open.
        error = std::string("not a readable sound file (") + sf_strerror(nullptr) + ")";
        return false;
    }
    // The decoder finds the format by the content alone: it must be the one checked.
    const int type = info.format & SF_FORMAT_TYPEMASK;
    // WAVEX is WAV with an extended header. Ogg can carry other codecs, so its subtype is compared
    // too.
    const bool matches = header.format == SoundFormat::Wav
                             ? type == SF_FORMAT_WAV || type == SF_FORMAT_WAVEX
                             : type == SF_FORMAT_OGG && (info.format & SF_FORMAT_SUBMASK) == SF_FORMAT_VORBIS;
    if (!matches) {
        sf_close(handle);
        error = "not a readable sound file (its content is not the format its name says)";
        return false;
    }
    file_ = handle;
    format_ = {info.channels, info.samplerate, static_cast<int64_t>(info.frames)};
    return true;
}

void ClipReader::Close() {
    if (file_ != nullptr) sf_close(static_cast<SNDFILE*>(file_));
    file_ = nullptr;
    format_ = {};
}

bool ClipReader::Seek(int64_t frame) {
    if (file_ == nullptr) return false;
    return sf_seek(static_cast<SNDFILE*>(file_), frame, SEEK_SET) == frame;
}

int64_t ClipReader::Read(std::span<int16_t> out) {
    if (file_ == nullptr || format_.channels <= 0) return 0;
    // Rounds down to whole frames: 7 values of stereo room take 3 frames.
    const sf_count_t frames = static_cast<sf_count_t>(out.size()) / format_.channels;
    const sf_count_t read = sf_readf_short(static_cast<SNDFILE*>(file_), out.data(), frames);
    return read > 0 ? read : 0;
}

}  // namespace platform
