/*
 * Decodes a file's video stream one picture at a time and scales pictures to RGBA on request. Open
 * builds the decoder and the timing values. Next leaves the decoded picture in frame_ and Convert
 * reads it from there, so Convert belongs after a Next that returned Picture and before the
 * following Next. Rewind resets reading, decoding and timing together.
 */
#include "platform/video/video_decoder.h"

extern "C" {
#include <libswscale/swscale.h>
}

namespace platform::video {
namespace {

// swscale writes whole vector lanes, so the last row may spill a little past its end; the
// buffer keeps this much room behind the picture.
constexpr size_t kScalerSlack = 64;

}  // namespace

std::unique_ptr<VideoDecoder> VideoDecoder::Open(const std::filesystem::path& file, std::string& error) {
    FormatPtr format = OpenInput(file, error);
    if (!format) return nullptr;
    const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    if (stream < 0) {
        error = "it holds no video stream";
        return nullptr;
    }
    CodecPtr codec = OpenDecoder(*format, stream, error);
    if (!codec) return nullptr;
    if (codec->width <= 0 || codec->height <= 0 || codec->pix_fmt == AV_PIX_FMT_NONE) {
        error = "its video stream has no picture size";
        return nullptr;
    }
    // The constructor is private, out of reach of make_unique.
    std::unique_ptr<VideoDecoder> decoder(new VideoDecoder);
    const AVStream& s = *format->streams[stream];
    decoder->timeBase_ = av_q2d(s.time_base);
    // Timestamps count in time base units from the stream's own start. With a base of 1/90000 and
    // a start of 90000, timestamp 93600 is 3600 / 90000 = 0.04 s.
    decoder->startPts_ = s.start_time == AV_NOPTS_VALUE ? 0 : s.start_time;
    const AVRational rate = av_guess_frame_rate(format.get(), format->streams[stream], nullptr);
    // The inverse of the rate is one picture's length: 25/1 gives 0.04 s. An unknown rate leaves
    // the default.
    if (rate.num > 0 && rate.den > 0) decoder->pictureSeconds_ = av_q2d(av_inv_q(rate));
    decoder->stream_ = stream;
    decoder->format_ = std::move(format);
    decoder->codec_ = std::move(codec);
    decoder->frame_.reset(av_frame_alloc());
    decoder->packet_.reset(av_packet_alloc());
    if (!decoder->frame_ || !decoder->packet_) {
        error = "out of memory";
        return nullptr;
    }
    return decoder;
}

// The scaler is the one raw handle; the other FFmpeg objects free themselves. It may still be null
// here.
VideoDecoder::~VideoDecoder() { sws_freeContext(scaler_); }

VideoDecoder::Step VideoDecoder::Next(double& seconds, std::string& error) {
    for (;;) {
        const int received = avcodec_receive_frame(codec_.get(), frame_.get());
        if (received == 0) {
            const int64_t pts = frame_->best_effort_timestamp;
            // A picture without a timestamp is placed one picture length after the one before.
            seconds = pts == AV_NOPTS_VALUE ? lastSeconds_ + pictureSeconds_
                                            : static_cast<double>(pts - startPts_) * timeBase_;
            lastSeconds_ = seconds;
            return Step::Picture;
        }
        if (received == AVERROR_EOF) return Step::End;
        if (received != AVERROR(EAGAIN)) {
            error = "its pictures cannot be decoded (" + ErrorText(received) + ")";
            return Step::Failed;
        }
        if (draining_) return Step::End;
        const int read = av_read_frame(format_.get(), packet_.get());
        if (read == AVERROR_EOF) {
            draining_ = true;
            // From here on the decoder gives out the pictures it still holds, then AVERROR_EOF.
            avcodec_send_packet(codec_.get(), nullptr);
            continue;
        }
        if (read < 0) {
            error = "it cannot be read on (" + ErrorText(read) + ")";
            return Step::Failed;
        }
        if (packet_->stream_index != stream_) {
            av_packet_unref(packet_.get());
            continue;
        }
        const int sent = avcodec_send_packet(codec_.get(), packet_.get());
        // Released before the result is checked, so the failing return leaves no packet held.
        av_packet_unref(packet_.get());
        if (sent < 0 && sent != AVERROR(EAGAIN)) {
            error = "its pictures cannot be decoded (" + ErrorText(sent) + ")";
            return Step::Failed;
        }
    }
}

bool VideoDecoder::Rewind(std::string& error) {
    // BACKWARD looks for a key frame at or before the start, from which decoding can begin.
    if (const int code = av_seek_frame(format_.get(), stream_, startPts_, AVSEEK_FLAG_BACKWARD); code < 0) {
        error = "it cannot go back to its start (" + ErrorText(code) + ")";
        return false;
    }
    // Without the flush, a decoder drained to its end would take no more packets.
    avcodec_flush_buffers(codec_.get());
    draining_ = false;
    lastSeconds_ = 0.0;
    return true;
}

void VideoDecoder::Convert(int width, int height, std::vector<uint8_t>& rgba) {
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
    // 640 x 360 needs 921600 bytes and gets 921664. The vector may stay larger than the picture,
    // so its size does not tell the picture's.
    if (rgba.size() < bytes + kScalerSlack) rgba.resize(bytes + kScalerSlack);
    // Size and format come from the frame itself, so a change in mid-stream is followed; the
    // scaler is rebuilt when a parameter differs.
    scaler_ = sws_getCachedContext(scaler_, frame_->width, frame_->height,
                                   static_cast<AVPixelFormat>(frame_->format), width, height, AV_PIX_FMT_RGBA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (scaler_ == nullptr) return;
    uint8_t* planes[4] = {rgba.data(), nullptr, nullptr, nullptr};
    const int strides[4] = {width * 4, 0, 0, 0};
    sws_scale(scaler_, frame_->data, frame_->linesize, 0, frame_->height, planes, strides);
}

}  // namespace platform::video
