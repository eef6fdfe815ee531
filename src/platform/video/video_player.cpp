/*
 * Plays a video file as pictures on a RawImage, with its sound on an AudioSource. Preparation
 * opens the file, decodes the first picture and all the sound on the file worker; the player polls
 * for the result in Advance and only then takes over the decoder. From there Advance adds each
 * step's seconds to the video's time, and one decoded picture at a time waits as pending until
 * that time reaches it. Reaching the end either rewinds for a loop or stops playing and tells the
 * end handlers. Release drops everything a preparation produced, so Play after Stop prepares from
 * scratch.
 */
#include "platform/video/video_player.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string_view>

#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/device/file_worker.h"
#include "platform/ui/anchored_rect.h"
#include "platform/ui/raw_image.h"
#include "platform/video/sound_track.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_service.h"

namespace platform {
namespace {

// A picture is due when its time is at most this far ahead: game time is summed in floats, so a
// fixed step of exactly one picture's length must not fall a hair short of it.
constexpr double kDueSlack = 1e-4;
// A looping video restarts at most this often in one step; a step longer than that many lengths
// of the video skips the rest.
constexpr int kMaxRestartsPerStep = 4;
// The largest picture side converted to.
constexpr int kMaxPictureSide = 4096;

}  // namespace

// What the file worker makes of the file; the player reads it only once `done` is set.
struct VideoPlayer::Preparation {
    std::string file;
    bool withSound = false;
    std::unique_ptr<video::VideoDecoder> decoder;  // with its first picture decoded
    std::string error;
    video::SoundResult sound = video::SoundResult::None;
    video::SoundTrack track;
    std::string soundError;
    std::atomic<bool> done{false};

    // Runs on the worker thread, so it touches nothing but this object. Sound is decoded only once
    // a first picture exists, because a file without pictures is refused as a whole.
    void Run() {
        decoder = video::VideoDecoder::Open(file, error);
        if (decoder) {
            double first = 0.0;
            const video::VideoDecoder::Step step = decoder->Next(first, error);
            if (step == video::VideoDecoder::Step::End) error = "it holds no picture";
            if (step != video::VideoDecoder::Step::Picture) decoder.reset();
        }
        if (decoder && withSound) sound = video::DecodeSoundTrack(file, track, soundError);
        // Must stay the last write: the release store pairs with the acquire load in
        // TakePreparation, which makes all the fields above visible to the player.
        done.store(true, std::memory_order_release);
    }
};

namespace {

std::string FileOf(std::string_view url) {
    constexpr std::string_view kScheme = "file://";
    if (url.substr(0, kScheme.size()) == kScheme) url.remove_prefix(kScheme.size());
    return std::string(url);
}

}  // namespace

VideoPlayer::VideoPlayer() = default;
VideoPlayer::~VideoPlayer() = default;

std::string VideoPlayer::Who() const { return "VideoPlayer on " + log::Quoted(GetSceneObject().Path()); }

int VideoPlayer::VideoWidth() const { return decoder_ ? decoder_->Width() : 0; }
int VideoPlayer::VideoHeight() const { return decoder_ ? decoder_->Height() : 0; }

std::span<const uint8_t> VideoPlayer::Picture() const {
    if (!decoder_) return {};
    // The buffer keeps the size of the largest picture converted, so the span is cut to the one
    // shown: 640 x 360 gives 921600 bytes.
    return std::span<const uint8_t>(picture_).first(static_cast<size_t>(shownWidth_) * shownHeight_ * 4);
}

void VideoPlayer::OnEnable() {
    JoinInstanceList();
    EnsureVideoService();
    if (playOnAwake) Play();
}

void VideoPlayer::OnDisable() {
    LeaveInstanceList();
    Stop();
}

void VideoPlayer::Release() {
    preparing_.reset();  // a worker still running finishes on its own and its results are dropped
    playWhenPrepared_ = false;
    decoder_.reset();
    // OwnSound compares against `sound_`, so the clip has to be taken off the source before
    // `sound_` is reset.
    if (AudioSource* source = OwnSound()) source->SetClip(nullptr);
    sound_.reset();
    playing_ = false;
    pending_ = false;
    ended_ = false;
    time_ = 0.0;
    frame_ = 0;
    shownWidth_ = 0;
    shownHeight_ = 0;
}

void VideoPlayer::Prepare() {
    Release();
    prepareFailed_ = false;
    const std::string file = FileOf(url);
    if (file.empty()) {
        prepareFailed_ = true;
        log::Error(Who() + ": cannot play " + log::Quoted(file) + ": no video file set");
        return;
    }
    auto preparation = std::make_shared<Preparation>();
    preparation->file = file;
    // Decided here, once: a source assigned while the preparation runs gets no sound until the
    // next Prepare.
    preparation->withSound = audioSource.Get() != nullptr;
    // On the file worker, which owns its thread for the whole process: a preparation dropped before
    // it starts (Stop, Prepare again, the player destroyed) is skipped, and one that runs keeps
    // what it uses alive until it ends.
    FileWorker::Shared().Post([weak = std::weak_ptr<Preparation>(preparation)] {
        if (const std::shared_ptr<Preparation> held = weak.lock()) held->Run();
    });
    preparing_ = std::move(preparation);
}

// False while the worker is still busy and also when it failed; `prepareFailed_` tells the two
// apart.
bool VideoPlayer::TakePreparation() {
    if (!preparing_->done.load(std::memory_order_acquire)) return false;
    // Moving the pointer out clears `preparing_` first; otherwise the Play below would only note
    // the wish to play and return.
    const std::shared_ptr<Preparation> done = std::move(preparing_);
    const bool play = playWhenPrepared_;
    playWhenPrepared_ = false;
    if (!done->decoder) {
        prepareFailed_ = true;
        log::Error(Who() + ": cannot play " + log::Quoted(done->file) + ": " + done->error);
        return false;
    }
    decoder_ = std::move(done->decoder);
    // The first picture shows from the start, whatever its own time.
    pending_ = true;
    pendingAt_ = 0.0;
    pendingFrame_ = 0;
    ShowPending();
    PrepareSound(*done);
    if (play) Play();
    return true;
}

void VideoPlayer::PrepareSound(Preparation& done) {
    AudioSource* source = audioSource.Get();
    if (source == nullptr) return;
    switch (done.sound) {
        case video::SoundResult::None:
            return;
        case video::SoundResult::Refused:
            log::Warning(Who() + ": " + log::Quoted(done.file) + " plays without sound: " + done.soundError);
            return;
        case video::SoundResult::Decoded:
            break;
    }
    sound_ = AudioClip::FromSamples(done.file, done.track.channels, done.track.frequency,
                                    std::move(done.track.samples));
    // Advance restarts the sound itself at each loop of the video, so the source must not loop on
    // its own.
    source->loop = false;
    source->SetClip(sound_.get());
}

void VideoPlayer::Play() {
    if (!decoder_ && !preparing_) Prepare();
    if (preparing_) {
        playWhenPrepared_ = true;
        return;
    }
    // Also reached when Prepare refused an empty url, which leaves neither a preparation nor a
    // decoder.
    if (!decoder_ || playing_) return;
    // All three are needed: the decoder may have run out while the last picture still has time
    // left on screen. A player paused there simply goes on instead of starting over.
    if (ended_ && !pending_ && time_ + kDueSlack >= endAt_) {
        // Played to its end: play again from the start.
        std::string error;
        if (!decoder_->Rewind(error)) {
            log::Error(Who() + ": cannot play " + log::Quoted(FileOf(url)) + " again: " + error);
            return;
        }
        ended_ = false;
        time_ = 0.0;
        // FetchNext counts up before use, so -1 makes the first picture number 0.
        pendingFrame_ = -1;
        if (FetchNext() == Fetched::Picture) ShowPending();
    }
    playing_ = true;
    SoundPlay();
}

// The source only while it still holds this player's clip. Once other code has given it another
// clip, the player no longer pauses, stops or seeks it.
AudioSource* VideoPlayer::OwnSound() const {
    AudioSource* source = audioSource.Get();
    return source != nullptr && sound_ && source->Clip() == sound_.get() ? source : nullptr;
}

void VideoPlayer::SoundPlay() {
    AudioSource* source = OwnSound();
    if (source == nullptr) return;
    if (source->IsPaused()) {
        source->UnPause();
        return;
    }
    // Starts the sound where the pictures are: 1.5 s at 44100 Hz is sample 66150.
    source->SetTimeSamples(static_cast<int64_t>(std::llround(time_ * sound_->Frequency())));
    source->Play();
}

void VideoPlayer::Pause() {
    playing_ = false;
    // Pausing during a preparation lets it finish and show its first picture, but playing then
    // waits for another Play.
    playWhenPrepared_ = false;
    if (AudioSource* source = OwnSound()) source->Pause();
}

void VideoPlayer::Stop() {
    // Has to come before Release, which takes the clip off the source, after which OwnSound finds
    // nothing to stop.
    if (AudioSource* source = OwnSound()) source->Stop();
    Release();
}

// Called only when no picture is pending, as it overwrites the pending one. Damaged data is logged
// and then treated like the end, so what was shown so far still ends or loops normally.
VideoPlayer::Fetched VideoPlayer::FetchNext() {
    double at = 0.0;
    std::string error;
    switch (decoder_->Next(at, error)) {
        case video::VideoDecoder::Step::Picture:
            pending_ = true;
            pendingAt_ = at;
            ++pendingFrame_;
            return Fetched::Picture;
        case video::VideoDecoder::Step::Failed:
            log::Error(Who() + ": " + log::Quoted(FileOf(url)) + " ends early: " + error);
            break;
        case video::VideoDecoder::Step::End:
            break;
    }
    ended_ = true;
    // The last picture gets its full time on screen: shown at 1.96 s with a length of 0.04 s, it
    // ends the video at 2.00 s.
    endAt_ = lastShownAt_ + decoder_->PictureSeconds();
    return Fetched::End;
}

void VideoPlayer::PictureSize(int& width, int& height) const {
    // Each side falls back by itself: a width of 640 with a height of 0 on a 1920 x 1080 video
    // gives 640 x 1080. The laid-out size below replaces both, unless the image has no rectangle
    // or an empty one.
    width = pictureWidth > 0 ? pictureWidth : decoder_->Width();
    height = pictureHeight > 0 ? pictureHeight : decoder_->Height();
    if (!atImageSize) return;
    const RawImage* image = targetImage.Get();
    const AnchoredRect* rect =
        image != nullptr ? image->GetSceneObject().GetComponent<AnchoredRect>() : nullptr;
    if (rect == nullptr) return;
    const int laidWidth = static_cast<int>(std::lround(rect->ScreenRect().width));
    const int laidHeight = static_cast<int>(std::lround(rect->ScreenRect().height));
    if (laidWidth <= 0 || laidHeight <= 0) return;
    width = std::min(laidWidth, kMaxPictureSide);
    height = std::min(laidHeight, kMaxPictureSide);
}

void VideoPlayer::ShowPending() {
    int width = 0;
    int height = 0;
    PictureSize(width, height);
    decoder_->Convert(width, height, picture_);
    // Set before SetPixels, because Picture cuts its span by these two.
    shownWidth_ = width;
    shownHeight_ = height;
    frame_ = pendingFrame_;
    lastShownAt_ = pendingAt_;
    pending_ = false;
    if (RawImage* image = targetImage.Get()) image->SetPixels(width, height, Picture());
}

void VideoPlayer::Advance(double seconds) {
    // The step that takes over a finished preparation starts the video's time at the next.
    if (preparing_) {
        TakePreparation();
        return;
    }
    if (!playing_ || !decoder_) return;
    time_ += seconds;
    int restarts = 0;
    // Shows every picture that has come due, then returns at the first that has not. With pictures
    // 0.04 s apart, a step from 0 to 0.1 s shows those at 0.04 and 0.08 and keeps the one at 0.12
    // pending.
    for (;;) {
        if (!pending_ && !ended_) FetchNext();
        if (pending_) {
            if (pendingAt_ > time_ + kDueSlack) return;
            ShowPending();
            continue;
        }
        // No pictures are left, but the last one is still within its time on screen.
        if (time_ + kDueSlack < endAt_) return;
        if (!isLooping) break;
        std::string error;
        // From the fifth restart on, the time is folded below one length, so the subtraction below
        // brings it to 0 and the loop can finish.
        if (++restarts > kMaxRestartsPerStep) time_ = std::fmod(time_, endAt_);
        if (!decoder_->Rewind(error)) {
            log::Error(Who() + ": cannot loop " + log::Quoted(FileOf(url)) + ": " + error);
            break;
        }
        ended_ = false;
        // Carries the overshoot into the next round: 2.05 s in a 2.00 s video goes on at 0.05 s.
        // The end test passes up to `kDueSlack` early, so the difference can be slightly negative
        // and is held at 0.
        time_ = std::max(0.0, time_ - endAt_);
        pendingFrame_ = -1;
        if (AudioSource* source = OwnSound()) {
            source->SetTimeSamples(static_cast<int64_t>(std::llround(time_ * sound_->Frequency())));
            source->Play();
        }
    }
    // Reached the end: the last picture stays.
    playing_ = false;
    // Leaves the time exactly at the end, which is how a later Play knows to rewind.
    time_ = endAt_;
    if (AudioSource* source = OwnSound()) source->Stop();
    // Last, with the state already settled: a handler may call Play or Stop, or destroy the
    // player.
    FireEnd();
}

void VideoPlayer::FireEnd() {
    const LifecycleWalk walk;  // what the handlers destroy stays in memory until they are done
    const Ref<VideoPlayer> self(this);
    ComponentLifecycle::Guarded(*this, "onEnd", [this] { onEnd.Invoke(); });
    // A snapshot, so listeners added or removed by a handler do not disturb this walk.
    const auto listeners = endListeners.Snapshot();
    if (!listeners) return;
    for (const auto& listener : *listeners) {
        // Checked before each call, since the handler before it may have destroyed the player; the
        // remaining listeners are then not called.
        if (self.IsNull()) return;
        ComponentLifecycle::Guarded(*this, "an end listener", [&listener] { listener(); });
    }
}

}  // namespace platform

// The 4096 in the checks repeats `kMaxPictureSide`; change them together.
GW_REFLECT(platform::VideoPlayer, "VideoPlayer", platform::Component)
    .Field("url", &platform::VideoPlayer::url)
    .Field("isLooping", &platform::VideoPlayer::isLooping)
    .Field("playOnAwake", &platform::VideoPlayer::playOnAwake)
    .Field("targetImage", &platform::VideoPlayer::targetImage)
    .Field("audioSource", &platform::VideoPlayer::audioSource)
    .Field("pictureWidth", &platform::VideoPlayer::pictureWidth)
    .Check("pictureWidth", "a width from 0 to 4096",
           [](const platform::VideoPlayer& p) { return p.pictureWidth >= 0 && p.pictureWidth <= 4096; })
    .Field("pictureHeight", &platform::VideoPlayer::pictureHeight)
    .Check("pictureHeight", "a height from 0 to 4096",
           [](const platform::VideoPlayer& p) { return p.pictureHeight >= 0 && p.pictureHeight <= 4096; })
    .Field("atImageSize", &platform::VideoPlayer::atImageSize)
    .Field("onEnd", &platform::VideoPlayer::onEnd)
    .Method("Prepare", &platform::VideoPlayer::Prepare)
    .Method("Play", &platform::VideoPlayer::Play)
    .Method("Pause", &platform::VideoPlayer::Pause)
    .Method("Stop", &platform::VideoPlayer::Stop);
