// Real sound through OpenAL Soft: a child copy of this program plays through the library's
// wave-file output, and the file it leaves shows what a listener would have heard.

#include <sndfile.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <thread>
#include <vector>

#include "alloc_counter.h"
#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

using platform::AudioSource;
using platform::Engine;

namespace {

constexpr double kClipSeconds = 0.5;
constexpr float kQuieterDb = -12.0f;
constexpr double kLongSeconds = 5.5;  // streamed

// Runs frames at the pace of the wall clock, as the app does, while `source` plays and for
// `after` seconds more (so the device plays out what it holds and a gap of silence follows).
void PlayInRealTime(AudioSource& source, double after) {
    const auto step = std::chrono::duration<double>(Engine::Get().Clock().FixedStep());
    auto next = std::chrono::steady_clock::now();
    int extra = static_cast<int>(after / step.count());
    while (source.IsPlaying() || extra-- > 0) {
        Engine::Get().RunFrame();
        next += std::chrono::duration_cast<std::chrono::steady_clock::duration>(step);
        std::this_thread::sleep_until(next);
    }
}

// The child: plays a half-second tone at full gain, again with its mixer group 12 dB down, then
// the last half second of a streamed clip of the same tone.
class AudioChild : public audio_test::AudioTest {};

TEST_F(AudioChild, DISABLED_WaveOutput) {
    ASSERT_TRUE(audio_test::InChild());
    audio_test::WriteTone(ResourceDir() / "Audio/Tone.wav", {.seconds = kClipSeconds, .amplitude = 0.5});
    platform::AudioClip* clip = platform::Resources::Load<platform::AudioClip>("Audio/Tone");
    ASSERT_NE(clip, nullptr);
    platform::AudioMixer mixer;
    mixer.groups = {{"Master", "", 0.0f}, {"Effects", "Master", 0.0f}};
    mixer.exposedParameters = {{"Effects_Volume", "Effects"}};
    auto& source = platform::SceneObject::Create("speaker").AddComponent<AudioSource>();
    source.SetClip(clip);
    source.mixer = &mixer;
    source.outputGroup = "Effects";

    source.Play();
    Engine::Get().RunFrames(3);
    ASSERT_TRUE(platform::AudioSystem::Get().HasDevice());
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(5);  // steady frames with the device feeding
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    PlayInRealTime(source, 0.6);

    ASSERT_TRUE(mixer.SetFloat("Effects_Volume", kQuieterDb));
    source.Play();
    PlayInRealTime(source, 0.6);

    // A long clip streams from its file: its last half second, at full gain again.
    audio_test::WriteTone(
        ResourceDir() / "Audio/Long.ogg",
        {.seconds = kLongSeconds, .amplitude = 0.5, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    platform::AudioClip* longClip = platform::Resources::Load<platform::AudioClip>("Audio/Long");
    ASSERT_NE(longClip, nullptr);
    ASSERT_TRUE(longClip->IsStreamed());
    ASSERT_TRUE(mixer.SetFloat("Effects_Volume", 0.0f));
    source.SetClip(longClip);
    source.SetTimeSamples(static_cast<int64_t>((kLongSeconds - kClipSeconds) * longClip->Frequency()));
    source.Play();
    PlayInRealTime(source, 0.6);
    platform::AudioSystem::Get().CloseDevice();  // writes the file out
}

// Runs of 10 ms windows whose level is above the noise floor: {start, windows, peak}.
using AudioDevice = audio_test::AudioTest;

struct SoundingRun {
    size_t start = 0;
    size_t windows = 0;
    float peak = 0.0f;
};

std::vector<SoundingRun> SoundingRuns(const audio_test::Recording& r) {
    const size_t window = static_cast<size_t>(r.frequency / 100) * static_cast<size_t>(r.channels);
    std::vector<SoundingRun> runs;
    bool inRun = false;
    for (size_t w = 0; (w + 1) * window <= r.samples.size(); ++w) {
        float peak = 0.0f;
        for (size_t i = w * window; i < (w + 1) * window; ++i)
            peak = std::max(peak, std::abs(r.samples[i]));
        if (peak < 0.01f) {
            inRun = false;
            continue;
        }
        if (!inRun) runs.push_back({w, 0, 0.0f});
        inRun = true;
        runs.back().windows++;
        runs.back().peak = std::max(runs.back().peak, peak);
    }
    return runs;
}

TEST_F(AudioDevice, AClipPlayedThroughTheDeviceReachesItsOutputAtItsLengthAndMixerGain) {
    const std::filesystem::path dir = ResourceDir().parent_path().parent_path();
    const std::filesystem::path wave = dir / "heard.wav";
    const std::filesystem::path conf = dir / "alsoft.conf";
    std::ofstream(conf) << "[general]\ndrivers = wave\n[wave]\nfile = " << wave.string() << "\n";
    ASSERT_EQ(
        audio_test::RunChild("WaveOutput", {{"ALSOFT_DRIVERS", "wave"}, {"ALSOFT_CONF", conf.string()}}), 0);

    const audio_test::Recording heard = audio_test::ReadRecording(wave);
    ASSERT_GT(heard.samples.size(), 0u) << "no output file at " << wave;
    const std::vector<SoundingRun> runs = SoundingRuns(heard);
    ASSERT_EQ(runs.size(), 3u) << "expected the tone three times, with silence between";
    for (const SoundingRun& run : runs) {
        EXPECT_NEAR(run.windows, kClipSeconds * 100, 4) << "a sound of the clip's length";
    }
    EXPECT_GT(runs[0].peak, 0.2f);  // the tone's 0.5, through the device's panning
    EXPECT_NEAR(runs[1].peak / runs[0].peak, std::pow(10.0f, kQuieterDb / 20.0f), 0.02f);
    EXPECT_NEAR(runs[2].peak / runs[0].peak, 1.0f, 0.05f);  // lossy, but the same tone
}

}  // namespace
