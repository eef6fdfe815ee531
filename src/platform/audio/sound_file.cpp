/*
 * Picks the expected format from the extension, then checks the file's first bytes against it. For
 * WAV the opening 12 bytes decide. For Ogg, pages are fed to the Vorbis library until it has
 * accepted three header packets, and the channels and frequency it found are handed back.
 */
#include "platform/audio/sound_file.h"

#include <ogg/ogg.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <fstream>
#include <string_view>

namespace platform {
namespace {

bool CheckWav(std::ifstream& in, std::string& error) {
    char head[12] = {};
    in.read(head, sizeof head);
    // The view covers only the bytes that arrived, so a file shorter than 12 bytes fails on its
    // size. Bytes 4 to 7 hold the RIFF length and are not compared.
    const std::string_view bytes(head, static_cast<size_t>(in.gcount()));
    if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
        error = "not a readable sound file (not a WAV file: it does not start as one)";
        return false;
    }
    return true;
}

// The Vorbis library's reading state for the first stream of an Ogg file, cleared however the
// read ends.
class VorbisHeaders {
  public:
    // The stream state is not set up here because it needs a serial number, which is known only
    // once the first page is read.
    VorbisHeaders() {
        ogg_sync_init(&sync_);
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~VorbisHeaders() {
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
        // A read that failed before its first page never initialized this state, so it must not be
        // cleared then.
        if (streamStarted_) ogg_stream_clear(&stream_);
        ogg_sync_clear(&sync_);
    }
    VorbisHeaders(const VorbisHeaders&) = delete;
    VorbisHeaders& operator=(const VorbisHeaders&) = delete;

    // Works on two levels: the outer loop gathers pages from the file, the inner one takes packets
    // out of them. A page can hold several packets or only part of one, so neither count follows
    // from the other. Meant for one call per object, since the library state carries over.
    bool Read(std::ifstream& in, std::string& error) {
        constexpr size_t kChunk = 4096;
        size_t readBytes = 0;
        int headers = 0;
        while (headers < 3) {
            ogg_page page;
            // Positive means a whole page, 0 that more bytes are needed, negative that bytes had
            // to be skipped to find a page.
            const int paged = ogg_sync_pageout(&sync_, &page);
            if (paged < 0) {
                error = "a damaged Ogg file (its stream headers do not read as whole pages)";
                return false;
            }
            if (paged == 0) {
                // Tested only when another chunk is needed, so headers that complete within the
                // bytes already read still pass. In chunks of 4096 the limit is reached after 256
                // full reads.
                if (readBytes >= kLargestOggHeaderBytes) {
                    error = "an Ogg file whose Vorbis headers take more than " +
                            std::to_string(kLargestOggHeaderBytes) + " bytes";
                    return false;
                }
                char* buffer = ogg_sync_buffer(&sync_, kChunk);
                in.read(buffer, kChunk);
                const auto got = static_cast<size_t>(in.gcount());
                if (got == 0) {
                    error = headers == 0 && readBytes == 0
                                ? "an empty Ogg file"
                                : "an Ogg file that ends within its Vorbis headers";
                    return false;
                }
                // The last chunk of a file is usually short; the library must learn how many of
                // the bytes it offered were really filled.
                ogg_sync_wrote(&sync_, static_cast<long>(got));
                readBytes += got;
                continue;
            }
            // The first page decides which stream is followed.
            if (!streamStarted_) {
                ogg_stream_init(&stream_, ogg_page_serialno(&page));
                streamStarted_ = true;
            }
            if (ogg_page_serialno(&page) != stream_.serialno) continue;  // another stream's page
            if (ogg_stream_pagein(&stream_, &page) != 0) {
                error = "a damaged Ogg file (a header page does not belong to its stream)";
                return false;
            }
            ogg_packet packet;
            int got = 0;
            // Stops at three because the packets after them are audio. A result of 0 means the
            // next packet needs another page; a negative one means a gap, and `packet` is then not
            // looked at.
            while (headers < 3 && (got = ogg_stream_packetout(&stream_, &packet)) != 0) {
                if (got < 0 || vorbis_synthesis_headerin(&info_, &comment_, &packet) != 0) {
                    error = headers == 0 ? "not an Ogg Vorbis file (its stream is not Vorbis)"
                                         : "an Ogg Vorbis file whose stream headers are damaged";
                    return false;
                }
                ++headers;
            }
        }
        return true;
    }
    int Channels() const { return info_.channels; }
    // The library keeps the rate as a long, so it is clamped before narrowing: a negative rate
    // becomes 0, and the upper bound, 1073741824, still fits an int.
    int Frequency() const { return static_cast<int>(std::clamp<long>(info_.rate, 0, 1 << 30)); }

  private:
    ogg_sync_state sync_;
    ogg_stream_state stream_;
    bool streamStarted_ = false;
    vorbis_info info_;
    vorbis_comment comment_;
};

}  // namespace

bool CheckSoundFile(const std::filesystem::path& file, SoundFileHeader& header, std::string& error) {
    // Clears what an earlier check left in the caller's header, so a refused file does not show
    // old values.
    header = {};
    // As the resource loader matches names: exactly.
    const std::string extension = file.extension().string();
    if (extension == ".wav") {
        header.format = SoundFormat::Wav;
    } else if (extension == ".ogg" || extension == ".oga") {
        header.format = SoundFormat::OggVorbis;
    } else {
        error = "not a sound file (sounds are .wav, .ogg or .oga files)";
        return false;
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = "cannot be opened";
        return false;
    }
    if (header.format == SoundFormat::Wav) return CheckWav(in, error);
    char capture[4] = {};
    if (!in.read(capture, 4) || std::string_view(capture, 4) != "OggS") {
        error = "not a readable sound file (not an Ogg file: it does not start as one)";
        return false;
    }
    // The page reader needs the four bytes just compared, since they are the start of the first
    // page.
    in.seekg(0);
    VorbisHeaders vorbis;
    if (!vorbis.Read(in, error)) return false;
    header.channels = vorbis.Channels();
    header.frequency = vorbis.Frequency();
    return true;
}

}  // namespace platform
