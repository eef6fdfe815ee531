// A five-minute video with sound prepared while frames run, beside the same frames with no video.
// Reports the longest frame (it must stay under 16.7 ms: the file is opened, probed and its sound
// decoded off the frame thread) and the frames the preparation spanned; then the preparation's own
// work done on the calling thread, which is what one frame waited for when it was done there.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>

#include "../tests/platform/video/test_video.cpp"
#include "frame_timing.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/ui/raw_image.h"
#include "platform/video/sound_track.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_player.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::Milliseconds;

// Five minutes at two small pictures a second, with a sine as its sound: quick to make, and its
// sound track (what dominates the preparation) as long as a real promotion video's.
struct Made {
    fs::path folder = fs::temp_directory_path() / ("gw_bench_video_" + std::to_string(::getpid()));
    fs::path file = folder / "five_minutes.mp4";
    std::string error;

    Made() {
        fs::create_directories(folder);
        test::VideoShape shape;
        shape.pictures = 600;
        shape.fps = 2;
        shape.sound = true;
        if (!test::MakeVideo(file, shape, error) && error.empty()) error = "the video could not be made";
    }
    ~Made() { fs::remove_all(folder); }
};

const Made& Video() {
    static const Made made;
    return made;
}

void Prepare() {
    platform::Engine::Get().Reset();
    platform::AudioSystem::Get().UseDevice(false);
}

// Baseline: the same frames with no video, for about as long as one preparation takes.
void BM_FramesWithoutVideo(benchmark::State& state) {
    Prepare();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, bench::LongestFrameFor(std::chrono::milliseconds(150)));
    }
    state.counters["longest_frame_ms"] = longest;
}
BENCHMARK(BM_FramesWithoutVideo)->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_FramesWhileAFiveMinuteVideoWithSoundPrepares(benchmark::State& state) {
    const Made& video = Video();
    if (!video.error.empty()) {
        state.SkipWithError(video.error.c_str());
        return;
    }
    Prepare();
    double longest = 0;
    long frames = 0;
    for (auto _ : state) {
        auto& object = platform::SceneObject::Create("Promo");
        auto& image = object.AddComponent<platform::RawImage>();
        auto& source = object.AddComponent<platform::AudioSource>();
        auto& player = object.AddComponent<platform::VideoPlayer>();
        player.url = video.file.string();
        player.targetImage = &image;
        player.audioSource = &source;
        const auto start = Clock::now();
        player.Play();
        longest = std::max(longest, Milliseconds(Clock::now() - start));
        longest = std::max(longest, bench::LongestFrameUntil([&] { return !player.IsPreparing(); }, &frames));
        if (!player.IsPlaying()) state.SkipWithError("the video did not play");
        platform::Engine::Get().DestroyImmediate(&object);
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_per_prepare"] =
        static_cast<double>(frames) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_FramesWhileAFiveMinuteVideoWithSoundPrepares)->Iterations(5)->Unit(benchmark::kMillisecond);

// The preparation's work itself, on this thread: open, first picture, the whole sound track.
void BM_PreparationWorkOnTheCallingThread(benchmark::State& state) {
    const Made& video = Video();
    if (!video.error.empty()) {
        state.SkipWithError(video.error.c_str());
        return;
    }
    for (auto _ : state) {
        std::string error;
        auto decoder = platform::video::VideoDecoder::Open(video.file, error);
        double first = 0;
        if (!decoder || decoder->Next(first, error) != platform::video::VideoDecoder::Step::Picture)
            state.SkipWithError(error.c_str());
        platform::video::SoundTrack track;
        if (platform::video::DecodeSoundTrack(video.file, track, error) !=
            platform::video::SoundResult::Decoded)
            state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(track.samples.data());
    }
}
BENCHMARK(BM_PreparationWorkOnTheCallingThread)->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
