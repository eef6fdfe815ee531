#pragma once
// `VideoPlayer` (component "VideoPlayer"): plays a video file into a RawImage, its sound through
// an AudioSource.
//
// Prepare opens the file, decodes its first picture and its sound on the file worker, so that no
// frame waits for the file; the animation step that finds the work done shows the first picture
// in the target image: from then on the player is prepared. Play while it prepares plays as soon
// as it is prepared. Play (preparing first if needed) moves the video on at the
// animation step of every frame by the frame's game time, showing each picture whose time has
// come; Pause holds the picture shown; Stop closes the file (a later Play prepares it again). At
// the end a looping video starts over; any other stops on its last picture and fires `onEnd`
// and `endListeners`, once per time it reaches the end.
//
// Pictures are converted to RGBA at `pictureWidth` x `pictureHeight`, or at the video's own size
// where those are 0, or with `atImageSize` at the size the target image has on screen (so it is
// drawn pixel for pixel), into a buffer that keeps its capacity: steady playback allocates nothing.
//
// The sound track is decoded whole while the player prepares and handed to `audioSource` as a
// clip of its own; the source plays, pauses, rewinds and stops with the pictures. A file that
// cannot be read, is no video or is cut off is logged in one line naming it and the player stays
// unprepared; a picture that fails to decode later ends the video there, logged once.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/authoring/event_list.h"
#include "platform/core/component.h"
#include "platform/core/delegate.h"
#include "platform/core/instance_list.h"
#include "platform/core/ref.h"

namespace platform {

class AudioClip;
class AudioSource;
class RawImage;

namespace video {
class VideoDecoder;
}

class VideoPlayer final : public Component, public Listed<VideoPlayer> {
  public:
    VideoPlayer();
    ~VideoPlayer() override;

    // Authored.
    std::string url;  // a file path, or a "file://" URL of one
    bool isLooping = false;
    bool playOnAwake = false;
    Ref<RawImage> targetImage;
    Ref<AudioSource> audioSource;
    int pictureWidth = 0;  // 0: the video's own width
    int pictureHeight = 0;
    // Pictures at the target image's size on screen, once it was laid out (before: as above).
    bool atImageSize = false;
    EventList onEnd;

    // Called after `onEnd`, in the order added.
    MulticastDelegate<void()> endListeners;

    void Prepare();
    void Play();
    void Pause();
    void Stop();
    bool IsPrepared() const { return decoder_ != nullptr; }
    // Prepare was asked and its work is not done yet.
    bool IsPreparing() const { return preparing_ != nullptr; }
    // The last preparation failed (logged); cleared by the next Prepare.
    bool PrepareFailed() const { return prepareFailed_; }
    bool IsPlaying() const { return playing_; }

    // Seconds into the video, and the number of the picture shown (0 for the first).
    double Time() const { return time_; }
    int64_t Frame() const { return frame_; }
    // The video's own size; 0 while unprepared.
    int VideoWidth() const;
    int VideoHeight() const;
    // The picture shown, as RGBA rows; empty while unprepared.
    std::span<const uint8_t> Picture() const;
    int PictureWidthShown() const { return shownWidth_; }
    int PictureHeightShown() const { return shownHeight_; }

    // The animation step: moves a playing video on by `seconds`.
    void Advance(double seconds);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    struct Preparation;
    enum class Fetched { Picture, End };
    // Takes over the worker's results once it is done; false while it is still working.
    bool TakePreparation();
    Fetched FetchNext();
    void ShowPending();
    void PictureSize(int& width, int& height) const;
    void Release();
    void PrepareSound(Preparation& done);
    // The sound source while it holds this player's sound (nothing else has taken it over).
    AudioSource* OwnSound() const;
    void SoundPlay();
    void FireEnd();
    std::string Who() const;

    std::shared_ptr<Preparation> preparing_;  // shared with the worker, which may outlive us
    std::unique_ptr<video::VideoDecoder> decoder_;
    std::unique_ptr<AudioClip> sound_;
    std::vector<uint8_t> picture_;
    int shownWidth_ = 0;
    int shownHeight_ = 0;
    double time_ = 0.0;
    double pendingAt_ = 0.0;    // time of the picture decoded but not yet shown
    double lastShownAt_ = 0.0;  // time of the picture shown
    double endAt_ = 0.0;        // the video's length, once the last picture was decoded
    int64_t frame_ = 0;
    int64_t pendingFrame_ = 0;
    bool pending_ = false;
    bool ended_ = false;
    bool playing_ = false;
    bool playWhenPrepared_ = false;
    bool prepareFailed_ = false;
};

}  // namespace platform
