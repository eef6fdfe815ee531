/*
 * Encodes a small film with FFmpeg's libraries: generated RGBA pictures become MPEG-4 video, and a
 * generated sine becomes AAC if sound is asked for. MakeVideo sets up the streams and encoders,
 * writes the header, sends the pictures and then the sound through Writer::Encode, and closes with
 * the trailer. That order matters, because the header needs the encoders' parameters and the
 * trailer needs the packets already written. Writer owns the FFmpeg objects that last for the
 * whole run, so an early return with an error releases them.
 */
#include "test_video.h"

#include <cmath>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libswscale/swscale.h>
}

namespace test {
namespace {

// Also the sound's time base, so one tick is one sample and a block's pts is simply its first
// sample's number.
constexpr int kSoundRate = 44100;

// Starts out empty and is filled step by step. The destructor copes with whatever has been made so
// far, which is what lets MakeVideo return at any point.
struct Writer {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* sound = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* soundStream = nullptr;
    AVPacket* packet = av_packet_alloc();
    ~Writer() {
        av_packet_free(&packet);
        avcodec_free_context(&video);
        avcodec_free_context(&sound);
        // The file handle is stored in the format context, so it has to be closed before the
        // context is freed. The streams belong to that context and go with it.
        if (format != nullptr && format->pb != nullptr) avio_closep(&format->pb);
        avformat_free_context(format);
    }
    // Sends `frame` (nullptr: flush) and writes every packet that comes out.
    bool Encode(AVCodecContext* codec, AVStream* stream, const AVFrame* frame) {
        if (avcodec_send_frame(codec, frame) < 0) return false;
        for (;;) {
            const int r = avcodec_receive_packet(codec, packet);
            // EAGAIN means the encoder wants another frame first, and EOF means a flush has given
            // out its last packet. Both end the call as a success.
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF) return true;
            if (r < 0) return false;
            // Without a duration the muxer cuts the last picture from the file's length.
            if (packet->duration == 0)
                packet->duration = codec->codec_type == AVMEDIA_TYPE_VIDEO ? 1 : codec->frame_size;
            // Encoder ticks become stream ticks, and the muxer may have chosen its own while
            // writing the header. With a stream base of 1/10240, picture 3 at 10 a second goes
            // from 3 to 3072. The duration is converted too, so it must be filled in before this.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // The interleaving writer orders packets of both streams by time and takes over the
            // packet's data, leaving it blank for the next round.
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

}  // namespace

// The rate must be above zero: it is the denominator of the time base and the divisor of the
// sound's length.
bool MakeVideo(const std::filesystem::path& file, const VideoShape& shape, std::string& error) {
    Writer w;
    if (avformat_alloc_output_context2(&w.format, nullptr, "mp4", file.c_str()) < 0) {
        error = "no mp4 muxer";
        return false;
    }
    const AVCodec* mpeg4 = avcodec_find_encoder(AV_CODEC_ID_MPEG4);
    if (mpeg4 == nullptr) {
        error = "no mpeg4 encoder";
        return false;
    }
    w.videoStream = avformat_new_stream(w.format, nullptr);
    w.video = avcodec_alloc_context3(mpeg4);
    w.video->width = shape.width;
    w.video->height = shape.height;
    // One tick per picture, so a picture's index can serve as its pts.
    w.video->time_base = AVRational{1, shape.fps};
    w.video->framerate = AVRational{shape.fps, 1};
    w.video->pix_fmt = AV_PIX_FMT_YUV420P;
    w.video->gop_size = 5;
    // With no B-frames, packets leave the encoder in the order in which the pictures are shown.
    w.video->max_b_frames = 0;
    w.video->bit_rate = 2'000'000;
    // mp4 keeps the codec's setup data in its header and not in the packets. The encoder must know
    // this before it is opened.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.video->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    if (avcodec_open2(w.video, mpeg4, nullptr) < 0 ||
        avcodec_parameters_from_context(w.videoStream->codecpar, w.video) < 0) {
        error = "mpeg4 encoder refused the settings";
        return false;
    }
    // A proposal to the muxer, which may replace it when the header is written; Encode therefore
    // reads the stream's value each time.
    w.videoStream->time_base = w.video->time_base;
    if (shape.sound) {
        const AVCodec* aac = avcodec_find_encoder(AV_CODEC_ID_AAC);
        if (aac == nullptr) {
            error = "no aac encoder";
            return false;
        }
        w.soundStream = avformat_new_stream(w.format, nullptr);
        w.sound = avcodec_alloc_context3(aac);
        w.sound->sample_fmt = AV_SAMPLE_FMT_FLTP;
        w.sound->sample_rate = kSoundRate;
        av_channel_layout_default(&w.sound->ch_layout, 1);
        w.sound->bit_rate = 64000;
        w.sound->time_base = AVRational{1, kSoundRate};
        if (w.format->oformat->flags & AVFMT_GLOBALHEADER) w.sound->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        if (avcodec_open2(w.sound, aac, nullptr) < 0 ||
            avcodec_parameters_from_context(w.soundStream->codecpar, w.sound) < 0) {
            error = "aac encoder refused the settings";
            return false;
        }
        w.soundStream->time_base = w.sound->time_base;
    }
    AVDictionary* options = nullptr;
    // Makes the muxer move the index to the front once the trailer is written.
    if (shape.indexFirst) av_dict_set(&options, "movflags", "+faststart", 0);
    const bool opened = avio_open(&w.format->pb, file.c_str(), AVIO_FLAG_WRITE) >= 0 &&
                        avformat_write_header(w.format, &options) >= 0;
    // Whatever options the muxer did not take remain in the dictionary, so it is freed whether or
    // not opening worked.
    av_dict_free(&options);
    if (!opened) {
        error = "cannot write " + file.string();
        return false;
    }

    AVFrame* picture = av_frame_alloc();
    picture->format = AV_PIX_FMT_YUV420P;
    picture->width = shape.width;
    picture->height = shape.height;
    // The format and size must be set first, because the buffer is laid out from them.
    av_frame_get_buffer(picture, 0);
    SwsContext* toYuv = sws_getContext(shape.width, shape.height, AV_PIX_FMT_RGBA, shape.width, shape.height,
                                       AV_PIX_FMT_YUV420P, SWS_BILINEAR, nullptr, nullptr, nullptr);
    std::vector<uint8_t> rgba(static_cast<size_t>(shape.width) * shape.height * 4);
    bool ok = true;
    for (int i = 0; i < shape.pictures && ok; ++i) {
        const auto colour = ColourOf(i);
        for (int y = 0; y < shape.height; ++y) {
            for (int x = 0; x < shape.width; ++x) {
                // At 64 x 48 the mark covers x 0 to 15 and y 0 to 11.
                const bool mark = x < shape.width / 4 && y < shape.height / 4;
                uint8_t* p = &rgba[(static_cast<size_t>(y) * shape.width + x) * 4];
                p[0] = mark ? 255 : colour[0];
                p[1] = mark ? 255 : colour[1];
                p[2] = mark ? 255 : colour[2];
                p[3] = 255;
            }
        }
        // The encoder may still hold the previous picture's buffer; if so, this gives the frame a
        // copy of its own.
        av_frame_make_writable(picture);
        const uint8_t* source[1] = {rgba.data()};
        const int stride[1] = {shape.width * 4};
        sws_scale(toYuv, source, stride, 0, shape.height, picture->data, picture->linesize);
        picture->pts = i;
        ok = w.Encode(w.video, w.videoStream, picture);
    }
    sws_freeContext(toYuv);
    av_frame_free(&picture);
    // A null frame drains the pictures the encoder still holds.
    ok = ok && w.Encode(w.video, w.videoStream, nullptr);

    if (ok && shape.sound) {
        AVFrame* block = av_frame_alloc();
        block->format = AV_SAMPLE_FMT_FLTP;
        block->sample_rate = kSoundRate;
        av_channel_layout_copy(&block->ch_layout, &w.sound->ch_layout);
        // The encoder settles its block length when it is opened, so it cannot be read earlier.
        block->nb_samples = w.sound->frame_size;
        av_frame_get_buffer(block, 0);
        // 20 pictures at 10 a second give 88200 samples, or 2 s.
        const int64_t total = static_cast<int64_t>(shape.pictures) * kSoundRate / shape.fps;
        // Blocks are sent whole, so the sound may run a little over. With blocks of 1024 the last
        // starts at 88064 and ends at 89088, 888 samples past the total.
        for (int64_t at = 0; at < total && ok; at += block->nb_samples) {
            av_frame_make_writable(block);
            auto* samples = reinterpret_cast<float*>(block->data[0]);
            for (int s = 0; s < block->nb_samples; ++s)
                samples[s] = 0.5f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * (at + s) / kSoundRate));
            // Counting in samples from the start keeps the sine's phase unbroken between blocks as
            // well.
            block->pts = at;
            ok = w.Encode(w.sound, w.soundStream, block);
        }
        av_frame_free(&block);
        ok = ok && w.Encode(w.sound, w.soundStream, nullptr);
    }
    // The trailer writes the index, without which an mp4 file cannot be played.
    if (!ok || av_write_trailer(w.format) < 0) {
        error = "encoding " + file.string() + " failed";
        return false;
    }
    return true;
}

}  // namespace test
