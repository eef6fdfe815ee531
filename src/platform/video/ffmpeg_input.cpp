/*
 * Opens a media file and then a decoder for one of its streams, turning each failure into a
 * one-line reason and a null handle. Callers run OpenInput first, pick a stream index from the
 * result and hand both to OpenDecoder.
 */
#include "platform/video/ffmpeg_input.h"

extern "C" {
#include <libavutil/log.h>
}

namespace platform::video {
namespace {

// The log level is global to the process, so setting it once, before the first file is opened, is
// enough.
void SilenceFfmpeg() {
    static const bool silenced = [] {
        av_log_set_level(AV_LOG_QUIET);
        return true;
    }();
    (void)silenced;
}

}  // namespace

std::string ErrorText(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return text;
}

FormatPtr OpenInput(const std::filesystem::path& file, std::string& error) {
    SilenceFfmpeg();
    std::error_code ec;
    // With `ec` given, neither file check throws; a folder is turned away here too.
    if (!std::filesystem::is_regular_file(file, ec)) {
        error = "no such file";
        return nullptr;
    }
    if (std::filesystem::file_size(file, ec) == 0) {
        error = "the file is empty";
        return nullptr;
    }
    AVFormatContext* raw = nullptr;
    // On failure FFmpeg frees the context itself, so `raw` needs no owner until the open succeeds.
    if (const int code = avformat_open_input(&raw, file.c_str(), nullptr, nullptr); code < 0) {
        error = "not a video file, or one cut off (" + ErrorText(code) + ")";
        return nullptr;
    }
    FormatPtr format(raw);
    if (const int code = avformat_find_stream_info(format.get(), nullptr); code < 0) {
        error = "its streams cannot be read (" + ErrorText(code) + ")";
        return nullptr;
    }
    return format;
}

CodecPtr OpenDecoder(const AVFormatContext& format, int index, std::string& error) {
    const AVCodecParameters* parameters = format.streams[index]->codecpar;
    const AVCodec* codec = avcodec_find_decoder(parameters->codec_id);
    if (codec == nullptr) {
        error = std::string("no decoder for its ") + avcodec_get_name(parameters->codec_id) + " stream";
        return nullptr;
    }
    CodecPtr context(avcodec_alloc_context3(codec));
    if (!context) {
        error = "out of memory";
        return nullptr;
    }
    // The stream's parameters, codec setup data included, have to be in the context before
    // avcodec_open2 runs.
    if (const int code = avcodec_parameters_to_context(context.get(), parameters); code < 0) {
        error = "its " + std::string(codec->name) + " stream is unusable (" + ErrorText(code) + ")";
        return nullptr;
    }
    if (const int code = avcodec_open2(context.get(), codec, nullptr); code < 0) {
        error = "its " + std::string(codec->name) + " stream cannot be decoded (" + ErrorText(code) + ")";
        return nullptr;
    }
    return context;
}

}  // namespace platform::video
