/*
 * Decodes a file's audio into one sample vector. DecodeSoundTrack opens the file and a decoder,
 * then takes frames until the decoder asks for input, feeds it one packet and repeats; Append
 * turns each frame into interleaved 16-bit samples. When reading stops, the frames still inside
 * the decoder are drained. Use `track` only after Decoded, since a refusal midway leaves it partly
 * filled.
 */
#include "platform/video/sound_track.h"

#include <algorithm>
#include <cmath>

#include "platform/video/ffmpeg_input.h"

namespace platform::video {
namespace {

int16_t FromFloat(float value) {
    const float clamped = std::clamp(value, -1.0f, 1.0f);
    return static_cast<int16_t>(std::lround(clamped * 32767.0f));
}

// Appends the frame's samples, interleaved; false for a sample format this reader does not take.
bool Append(const AVFrame& frame, int channels, std::vector<int16_t>& out) {
    const auto format = static_cast<AVSampleFormat>(frame.format);
    const bool planar = av_sample_fmt_is_planar(format) != 0;
    const int samples = frame.nb_samples;
    for (int i = 0; i < samples; ++i) {
        for (int c = 0; c < channels; ++c) {
            // Planar frames hold one plane per channel, packed ones a single interleaved plane.
            // The right channel of stereo sample 3 is plane 1 at index 3, or plane 0 at index 3 *
            // 2 + 1 = 7.
            const uint8_t* plane = frame.extended_data[planar ? c : 0];
            const int index = planar ? i : i * channels + c;
            switch (format) {
                case AV_SAMPLE_FMT_S16:
                case AV_SAMPLE_FMT_S16P:
                    out.push_back(reinterpret_cast<const int16_t*>(plane)[index]);
                    break;
                case AV_SAMPLE_FMT_FLT:
                case AV_SAMPLE_FMT_FLTP:
                    out.push_back(FromFloat(reinterpret_cast<const float*>(plane)[index]));
                    break;
                default:
                    return false;
            }
        }
    }
    return true;
}

}  // namespace

SoundResult DecodeSoundTrack(const std::filesystem::path& file, SoundTrack& track, std::string& error) {
    FormatPtr format = OpenInput(file, error);
    if (!format) return SoundResult::Refused;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    // Sets no error text: a video without sound is not a failure.
    if (stream < 0) return SoundResult::None;
    CodecPtr codec = OpenDecoder(*format, stream, error);
    if (!codec) return SoundResult::Refused;
    const int channels = codec->ch_layout.nb_channels;
    if (channels < 1 || channels > 2) {
        error = "its sound has " + std::to_string(channels) + " channels; only mono and stereo play";
        return SoundResult::Refused;
    }
    FramePtr frame(av_frame_alloc());
    PacketPtr packet(av_packet_alloc());
    if (!frame || !packet) {
        error = "out of memory";
        return SoundResult::Refused;
    }
    track.channels = channels;
    track.frequency = codec->sample_rate;
    track.samples.clear();
    bool draining = false;
    for (;;) {
        const int received = avcodec_receive_frame(codec.get(), frame.get());
        if (received == 0) {
            if (!Append(*frame, channels, track.samples)) {
                error = std::string("its sound is in ") + av_get_sample_fmt_name(codec->sample_fmt) +
                        " samples, which do not play";
                return SoundResult::Refused;
            }
            continue;
        }
        // While draining, whatever is not a frame ends the loop, so a late decoder error keeps the
        // samples already collected.
        if (received == AVERROR_EOF || draining) break;
        if (received != AVERROR(EAGAIN)) {
            error = "its sound cannot be decoded (" + ErrorText(received) + ")";
            return SoundResult::Refused;
        }
        const int read = av_read_frame(format.get(), packet.get());
        if (read < 0) {
            // The end, or cut-off data: what was decoded so far is the track.
            draining = true;
            // The null packet says that no more input comes; the decoder then hands out its
            // buffered frames and ends with AVERROR_EOF.
            avcodec_send_packet(codec.get(), nullptr);
            continue;
        }
        if (packet->stream_index == stream) avcodec_send_packet(codec.get(), packet.get());
        // av_read_frame hands over a reference with each packet, so packets of other streams are
        // released here too.
        av_packet_unref(packet.get());
    }
    if (track.frequency < 8000 || track.frequency > 192000 || track.samples.empty()) {
        error = "its sound has no samples at a rate that plays";
        return SoundResult::Refused;
    }
    return SoundResult::Decoded;
}

}  // namespace platform::video
