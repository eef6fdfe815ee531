// The video player: pictures of a video the test encodes, shown at their times into a RawImage,
// paused, looped and ended; its sound through an audio source; bad files refused by name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#define GW_DEFINE_ALLOCATION_COUNTER
#include "alloc_counter.h"
#include "param_names.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/core/delegate.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/ui/raw_image.h"
#include "platform/video/video_player.h"
#include "test_video.h"
#include "video_fixture.h"

namespace {

using platform::VideoPlayer;
namespace fs = std::filesystem;

class VideoPlayback : public test::VideoTest {};

TEST_F(VideoPlayback, PicturesShowAtTheirTimesIntoTheImagePauseHoldsThemStopStartsOver) {
    auto& object = platform::SceneObject::Create("Screen");
    auto& image = object.AddComponent<platform::RawImage>();
    VideoPlayer& player = Player(object, Video());
    player.targetImage = &image;
    // A picture lasts 0.1 s. The new step counts only from the next frame on, which Prepared()
    // runs before the video starts to move.
    Clock().SetFixedStep(0.05f);  // two game frames per picture

    player.Prepare();
    EXPECT_FALSE(player.IsPrepared()) << "the file is read off the frame";
    ASSERT_TRUE(Prepared(player));
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(image.PictureWidth(), 64);
    EXPECT_EQ(image.PictureHeight(), 48);
    EXPECT_TRUE(Shows(player, 0));
    Frame(3);
    EXPECT_TRUE(Shows(player, 0)) << "prepared, not playing";

    player.Play();
    Frame(1);
    EXPECT_TRUE(Shows(player, 0));
    Frame(1);
    EXPECT_TRUE(Shows(player, 1));
    // Eleven frames of 0.05 s since Play() make 0.55 s, halfway through picture 5. Two more frames
    // after the pause reach 0.65 s and picture 6; had the ten paused frames counted, it would be
    // picture 11.
    Frame(9);
    EXPECT_TRUE(Shows(player, 5));

    player.Pause();
    const uint32_t revision = image.Revision();
    Frame(10);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_TRUE(Shows(player, 5));
    EXPECT_EQ(image.Revision(), revision) << "a paused video hands over no pictures";

    player.Play();
    Frame(2);
    EXPECT_TRUE(Shows(player, 6));

    player.Stop();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    player.Play();
    ASSERT_TRUE(Prepared(player));
    EXPECT_TRUE(Shows(player, 0)) << "stopped, it prepares again from the start";
    Frame(2);
    EXPECT_TRUE(Shows(player, 1));
}

TEST_F(VideoPlayback, TheEndFiresOnceAndHoldsTheLastPictureAndPlayStartsOver) {
    auto& object = platform::SceneObject::Create("Screen");
    VideoPlayer& player = Player(object, Video());
    int ends = 0;
    player.endListeners.Add(platform::Delegate<void()>::From([&ends] { ++ends; }));
    player.Play();
    ASSERT_TRUE(Prepared(player));
    // The 20 pictures last 2 s. After 19 frames the time is 1.9 s, with the last picture showing
    // and the video still playing; the 20th frame reaches 2.0 s and fires the end.
    Frame(19);
    EXPECT_TRUE(Shows(player, 19));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(ends, 0);
    Frame(1);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(player.IsPlaying());
    Frame(5);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(Shows(player, 19));

    player.Play();
    EXPECT_TRUE(Shows(player, 0));
    Frame(3);
    EXPECT_TRUE(Shows(player, 3));
}

TEST_F(VideoPlayback, ALoopingVideoStartsOverWithoutEnding) {
    auto& object = platform::SceneObject::Create("Screen");
    VideoPlayer& player = Player(object, Video());
    player.isLooping = true;
    int ends = 0;
    player.endListeners.Add(platform::Delegate<void()>::From([&ends] { ++ends; }));
    player.Play();
    ASSERT_TRUE(Prepared(player));
    Frame(20);
    EXPECT_TRUE(Shows(player, 0));
    // 43 frames in all: twice round the 20 pictures and 3 on.
    Frame(23);
    EXPECT_TRUE(Shows(player, 3));
    EXPECT_TRUE(player.IsPlaying());
    EXPECT_EQ(ends, 0);
}

TEST_F(VideoPlayback, AnEndHandlerMayDestroyThePlayerAndTheFrameGoesOn) {
    auto& doomed = platform::SceneObject::Create("Doomed");
    VideoPlayer& first = Player(doomed, Video());
    auto& other = platform::SceneObject::Create("Other");
    VideoPlayer& second = Player(other, Video());
    first.endListeners.Add(platform::Delegate<void()>::From([&doomed] { platform::Destroy(&doomed); }));
    // Added behind the listener that destroys the player. If it is still called, its exception
    // must not leave the frame, or Frame(20) below would throw out of the test.
    first.endListeners.Add(
        platform::Delegate<void()>::From([] { throw std::runtime_error("late listener"); }));
    first.Play();
    second.Play();
    ASSERT_TRUE(Prepared(first) && Prepared(second));
    const platform::log::Capture capture;
    Frame(20);
    EXPECT_TRUE(platform::Ref<VideoPlayer>(&second).Get() != nullptr);
    // The second player may have been taken over while the first was still preparing, and so be
    // some frames ahead. The check holds either way, since a video that has ended keeps its last
    // picture, 19.
    EXPECT_TRUE(Shows(second, 19));
    Frame(1);
    EXPECT_FALSE(second.IsPlaying());
}

TEST_F(VideoPlayback, PicturesConvertAtTheSizeAsked) {
    auto& object = platform::SceneObject::Create("Screen");
    auto& image = object.AddComponent<platform::RawImage>();
    VideoPlayer& player = Player(object, "file://" + Video().string());
    player.targetImage = &image;
    // 32 x 20 is not the video's 4:3, so width and height are scaled each on its own. The rows are
    // packed at 4 bytes a pixel, 2560 bytes in all, which Shows() relies on to find a pixel.
    player.pictureWidth = 32;
    player.pictureHeight = 20;
    player.Prepare();
    ASSERT_TRUE(Prepared(player));
    EXPECT_EQ(player.VideoWidth(), 64);
    EXPECT_EQ(image.PictureWidth(), 32);
    EXPECT_EQ(image.PictureHeight(), 20);
    EXPECT_EQ(player.Picture().size(), 32u * 20u * 4u);
    EXPECT_TRUE(Shows(player, 0));
}

TEST_F(VideoPlayback, TheSoundPlaysPausesAndStopsWithThePictures) {
    auto& object = platform::SceneObject::Create("Screen");
    auto& source = object.AddComponent<platform::AudioSource>();
    VideoPlayer& player = Player(object, Video(true));
    player.audioSource = &source;
    player.Prepare();
    ASSERT_TRUE(Prepared(player));
    const platform::AudioClip* clip = source.Clip();
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Channels(), 1);
    EXPECT_EQ(clip->Frequency(), 44100);
    // The sine is as long as the 2 s of pictures. AAC codes sound in blocks, so the clip may run a
    // little over; 0.05 s is 2205 samples at 44100 Hz.
    EXPECT_NEAR(clip->Length(), 2.0, 0.05);
    EXPECT_FALSE(source.IsPlaying());

    player.Play();
    Frame(5);
    EXPECT_TRUE(source.IsPlaying());
    player.Pause();
    EXPECT_TRUE(source.IsPaused());
    const int64_t heldAt = source.TimeSamples();
    Frame(3);
    EXPECT_EQ(source.TimeSamples(), heldAt);
    player.Play();
    EXPECT_TRUE(source.IsPlaying());
    Frame(20);
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_FALSE(source.IsPlaying()) << "the sound ends with the pictures";
}

// A file the player cannot use: one error line naming it, not prepared, frames go on.
struct BadFile {
    const char* name;
    const char* expected;  // part of the log line
};

class BadVideo : public test::VideoTest, public ::testing::WithParamInterface<BadFile> {};

TEST_P(BadVideo, IsRefusedInOneLineNamingItAndNothingPlays) {
    const fs::path file = Folder() / GetParam().name;
    const std::string name = GetParam().name;
    if (name == "notes.mp4") {
        std::ofstream(file) << "these are not the pictures you are looking for\n";
    } else if (name == "cut.mp4") {
        fs::copy_file(Video(), file, fs::copy_options::overwrite_existing);
        // Video() is written with its index behind the pictures, so losing the second half loses
        // the index and the file cannot be prepared at all. With the index first it would prepare
        // and end early instead, as in the damage test below.
        fs::resize_file(file, fs::file_size(file) / 2);
    } else if (name == "empty.mp4") {
        std::ofstream{file};
    }
    auto& object = platform::SceneObject::Create("Screen");
    auto& image = object.AddComponent<platform::RawImage>();
    VideoPlayer& player = Player(object, file.string());
    player.targetImage = &image;
    const platform::log::Capture capture;
    player.Play();
    EXPECT_FALSE(Prepared(player));
    // Prepared() also answers false when its 10 s run out, so this tells a refusal from a worker
    // that is merely slow.
    EXPECT_TRUE(player.PrepareFailed());
    // Frames after the failure, so that a retry or a line logged per frame would push the count
    // below past one.
    Frame(3);
    ASSERT_EQ(capture.Lines().size(), 1u) << capture.Lines().front();
    EXPECT_TRUE(capture.Contains(name)) << capture.Lines().front();
    EXPECT_TRUE(capture.Contains(GetParam().expected)) << capture.Lines().front();
    EXPECT_TRUE(capture.Contains("Screen")) << capture.Lines().front();
    EXPECT_FALSE(player.IsPrepared());
    EXPECT_FALSE(player.IsPlaying());
    EXPECT_EQ(image.PictureWidth(), 0);
}

// GoogleTest takes only letters, digits and underscores in these names, so the file names with
// their dots go through CamelCase.
INSTANTIATE_TEST_SUITE_P(Files, BadVideo,
                         ::testing::Values(BadFile{"missing.mp4", "no such file"},
                                           BadFile{"notes.mp4", "not a video"}, BadFile{"cut.mp4", "cut off"},
                                           BadFile{"empty.mp4", "empty"}),
                         [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// A file whose index comes first prepares; damage behind it (cut off, or bytes overwritten) ends
// the video there in one line, without reading astray (the sanitizers watch) or stopping the frame.
TEST_F(VideoPlayback, DamageBehindTheFirstPictureEndsTheVideoThereInOneLine) {
    const fs::path whole = Folder() / "streamable.mp4";
    std::string error;
    test::VideoShape shape;
    shape.indexFirst = true;
    ASSERT_TRUE(test::MakeVideo(whole, shape, error)) << error;
    const auto size = static_cast<std::streamoff>(fs::file_size(whole));

    const fs::path cut = Folder() / "streamable_cut.mp4";
    fs::copy_file(whole, cut, fs::copy_options::overwrite_existing);
    fs::resize_file(cut, static_cast<uintmax_t>(size * 2 / 3));
    const fs::path scrambled = Folder() / "streamable_scrambled.mp4";
    fs::copy_file(whole, scrambled, fs::copy_options::overwrite_existing);
    {
        // Opened for reading as well as writing, since writing alone would empty the file. The
        // block closes the stream, so the bytes are written out before a player opens the file.
        std::fstream bytes(scrambled, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(size / 2);
        for (int i = 0; i < 200; ++i)
            bytes.put(static_cast<char>((i * 73 + 41) & 0xff));
    }

    for (const fs::path& file : {cut, scrambled}) {
        auto& object = platform::SceneObject::Create("Screen");
        VideoPlayer& player = Player(object, file);
        int ends = 0;
        player.endListeners.Add(platform::Delegate<void()>::From([&ends] { ++ends; }));
        const platform::log::Capture capture;
        player.Play();
        ASSERT_TRUE(Prepared(player)) << file;
        // Five frames more than the whole video needs, so the end has fired wherever the damage
        // lies, and a second firing would be counted too.
        Frame(25);
        EXPECT_FALSE(player.IsPlaying()) << file;
        EXPECT_EQ(ends, 1) << file;
        EXPECT_LT(player.Frame(), 19) << file;
        ASSERT_EQ(capture.Lines().size(), 1u) << file;
        EXPECT_TRUE(capture.Contains(file.filename().string() + "' ends early")) << capture.Lines()[0];
        // The listener refers to this round's `ends`, so the player is destroyed before that local
        // goes.
        platform::DestroyImmediate(&object);
    }
}

TEST_F(VideoPlayback, SteadyPlaybackFramesAllocateNothingOfOurs) {
    auto& object = platform::SceneObject::Create("Screen");
    auto& image = object.AddComponent<platform::RawImage>();
    VideoPlayer& player = Player(object, Video());
    player.targetImage = &image;
    player.isLooping = true;
    player.Play();
    ASSERT_TRUE(Prepared(player));
    Frame(25);  // once round, so every path (a restart included) has run
    const long before = testing_support::Allocations();
    // From frame 25 to 55 the video passes its end again at frame 40, so a restart lies inside the
    // measured span, and 55 - 40 leaves picture 15. Shows() stays outside the span, as building
    // its answer may allocate.
    Frame(30);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_TRUE(Shows(player, 15));
}

}  // namespace
