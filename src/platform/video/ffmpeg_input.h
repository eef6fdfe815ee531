#pragma once
// What the video area's readers share around FFmpeg: owning handles for its objects, its error
// codes as text, and opening a file with its streams read. FFmpeg's own messages are silenced
// here once: every failure reaches our log as one line from the caller, naming the file.

#include <filesystem>
#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace platform::video {

struct FormatCloser {
    void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecCloser {
    void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
using FormatPtr = std::unique_ptr<AVFormatContext, FormatCloser>;
using CodecPtr = std::unique_ptr<AVCodecContext, CodecCloser>;
using FramePtr = std::unique_ptr<AVFrame, FrameFreer>;
using PacketPtr = std::unique_ptr<AVPacket, PacketFreer>;

// FFmpeg's text for an error code.
std::string ErrorText(int code);

// Opens `file` and reads its stream information; nullptr with a one-line `error`.
FormatPtr OpenInput(const std::filesystem::path& file, std::string& error);

// A decoder for stream `index` of `format`, opened; nullptr with a one-line `error`.
CodecPtr OpenDecoder(const AVFormatContext& format, int index, std::string& error);

}  // namespace platform::video
