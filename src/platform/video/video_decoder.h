#pragma once
// `VideoDecoder`: the pictures of one video file, decoded in order and converted to RGBA rows at
// a chosen size. VideoPlayer owns one while it is prepared.
//
// Decoding and converting reuse the decoder's frame, packet and scaler, and the caller's buffer
// keeps its capacity: a steady stream of pictures of one size allocates nothing of ours.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/video/ffmpeg_input.h"

struct SwsContext;

namespace platform::video {

class VideoDecoder {
  public:
    enum class Step { Picture, End, Failed };

    // Opens the first video stream of `file`; nullptr with a one-line `error` (without the
    // file's name: the caller names it).
    static std::unique_ptr<VideoDecoder> Open(const std::filesystem::path& file, std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    // The video's own size in pixels.
    int Width() const { return codec_->width; }
    int Height() const { return codec_->height; }

    // Decodes the next picture: Picture with `seconds`, its time from the video's start; End
    // after the last one; Failed with a one-line `error` (damaged or cut-off data).
    Step Next(double& seconds, std::string& error);
    // Back to the start: the next Next returns the first picture.
    bool Rewind(std::string& error);
    // How long the picture last decoded stays on screen, in seconds (above 0).
    double PictureSeconds() const { return pictureSeconds_; }

    // The picture last decoded, as `width` x `height` RGBA rows from the top, into `rgba`: its
    // first width * height * 4 bytes. The buffer grows only for a larger size.
    void Convert(int width, int height, std::vector<uint8_t>& rgba);

  private:
    VideoDecoder() = default;

    FormatPtr format_;
    CodecPtr codec_;
    FramePtr frame_;
    PacketPtr packet_;
    SwsContext* scaler_ = nullptr;
    int stream_ = -1;
    int64_t startPts_ = 0;
    double timeBase_ = 0.0;
    double pictureSeconds_ = 1.0 / 25.0;
    double lastSeconds_ = 0.0;
    bool draining_ = false;
};

}  // namespace platform::video
