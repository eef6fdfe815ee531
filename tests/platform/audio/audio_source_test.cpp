/*
 * Checks playback timing, mixer gain, authored sources and allocation on AudioSource, all without
 * a sound device. Positions can be compared exactly because clips made in memory run at 6000
 * samples a second, which is 100 samples per frame at pitch 1. Play only marks a source as
 * playing; the next frame's audio step starts it at its position, and each frame after that
 * advances it. Frame counts in the tests therefore include one starting frame that moves nothing.
 * Mixers and prefabs are written as JSON into the fixture's folder and loaded by path.
 */
#include <fstream>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/authoring/resources.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

using platform::AudioClip;
using platform::AudioMixer;
using platform::AudioSource;
using platform::Engine;

namespace {

constexpr int kRate = 6000;  // one frame at 60 Hz: 100 samples

// Owns the clips its tests make, because a source is only given a clip's address. Holding them by
// unique_ptr keeps the references returned by Clip valid while the vector grows.
class AudioSources : public audio_test::AudioTest {
  protected:
    // A clip of `seconds` at kRate.
    AudioClip& Clip(double seconds) {
        clips_.push_back(AudioClip::FromSamples(
            "clip", 1, kRate, std::vector<int16_t>(static_cast<size_t>(seconds * kRate), 100)));
        return *clips_.back();
    }
    static AudioSource& Source(AudioClip& clip) {
        auto& source = platform::SceneObject::Create("speaker").AddComponent<AudioSource>();
        source.SetClip(&clip);
        return source;
    }
    // Frames until `source` stops (at most `limit`).
    static int FramesUntilStopped(AudioSource& source, int limit = 1000) {
        // A source that doesn't stop makes this return `limit`, so the test fails on a wrong count
        // instead of hanging.
        int frames = 0;
        while (source.IsPlaying() && frames < limit) {
            Engine::Get().RunFrame();
            ++frames;
        }
        return frames;
    }

  private:
    std::vector<std::unique_ptr<AudioClip>> clips_;
};

// Without a device (this program has none): one line says so, and the sound keeps its timing.
TEST_F(AudioSources, WithoutADeviceOneLineSaysSoAndAClipPlaysForItsLengthThenStops) {
    // Set up before the first frame, so the message about the device falls inside the capture. Two
    // sources play, yet only one line is expected.
    platform::log::Capture log;
    AudioClip& clip = Clip(0.5);  // 30 frames
    AudioSource& first = Source(clip);
    AudioSource& second = Source(clip);
    first.Play();
    EXPECT_TRUE(first.IsPlaying());
    Engine::Get().RunFrame();  // the sound starts at this frame's audio step
    EXPECT_EQ(first.TimeSamples(), 0);
    // Played after the first source's starting frame, so this one runs exactly one frame behind
    // it.
    second.Play();
    int64_t last = 0;
    for (int frame = 1; frame < 30; ++frame) {
        Engine::Get().RunFrame();
        ASSERT_TRUE(first.IsPlaying()) << "frame " << frame;
        EXPECT_EQ(first.TimeSamples(), frame * 100);
        EXPECT_GT(first.TimeSamples(), last);
        last = first.TimeSamples();
    }
    // Frame 30 brings the position to 30 * 100 = 3000, the clip's end: the source stops and its
    // position returns to 0.
    Engine::Get().RunFrame();
    EXPECT_FALSE(first.IsPlaying());
    EXPECT_EQ(first.TimeSamples(), 0);
    EXPECT_FALSE(platform::AudioSystem::Get().HasDevice());
    // The second source started a frame later, so a single frame is left of it.
    EXPECT_EQ(FramesUntilStopped(second), 1);

    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("no audio device")) << log.Lines()[0];
}

TEST_F(AudioSources, LoopPausePitchAndPositionFollowThePlaybackRules) {
    AudioClip& clip = Clip(0.5);  // 3000 samples
    AudioSource& source = Source(clip);
    source.loop = true;
    source.Play();
    Engine::Get().RunFrames(35);  // started, then 34 frames: 3400 samples, wrapped once
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 400);

    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    Engine::Get().RunFrames(10);
    EXPECT_EQ(source.TimeSamples(), 400);
    source.UnPause();
    // Resuming needs no starting frame, unlike Play: the position moves from 400 to 500 at once.
    Engine::Get().RunFrame();
    EXPECT_EQ(source.TimeSamples(), 500);

    source.pitch = 2.0f;
    // Pitch scales the step, so a frame now covers 200 samples. The change applies to a sound
    // already playing.
    Engine::Get().RunFrame();
    EXPECT_EQ(source.TimeSamples(), 700);

    source.loop = false;
    source.SetTimeSamples(2800);  // restarts from there at the next step, then 200 a frame
    // One frame restarts the sound at 2800 and the next adds 200, reaching the end at 3000.
    EXPECT_EQ(FramesUntilStopped(source), 2);
    EXPECT_EQ(source.TimeSamples(), 0);

    source.SetTimeSamples(1000);  // a stopped source plays from where it was put
    source.Play();
    // Pitch is still 2, so the starting frame plus one step gives 1000 + 200 = 1200.
    Engine::Get().RunFrames(2);
    EXPECT_EQ(source.TimeSamples(), 1200);
    source.Play();  // a playing one starts over
    EXPECT_EQ(source.TimeSamples(), 0);
    Engine::Get().RunFrames(2);
    EXPECT_EQ(source.TimeSamples(), 200);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
}

TEST_F(AudioSources, DisablingStopsTheSoundAndPlayOnAwakeStartsItOnEnable) {
    AudioClip& clip = Clip(1.0);
    AudioSource& source = Source(clip);
    source.playOnAwake = true;
    source.Play();
    Engine::Get().RunFrames(5);
    // Deactivating the object acts like Stop and not like Pause: the position is lost. Activating
    // it again starts the sound without a call to Play, because playOnAwake is set.
    source.GetSceneObject().SetActive(false);
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
    source.GetSceneObject().SetActive(true);
    EXPECT_TRUE(source.IsPlaying());

    // A source destroyed while it plays simply leaves the audio step.
    Engine::Get().Destroy(&source.GetSceneObject());
    Engine::Get().RunFrames(3);
    EXPECT_EQ(platform::InstanceList<AudioSource>::Enabled().Count(), 0u);
}

TEST_F(AudioSources, AMixerGroupsDecibelParameterSetsTheHeardGainOfSourcesBelowIt) {
    AudioMixer mixer;
    // Each group is its name, its parent's name and its level in decibels; an empty parent marks
    // the root.
    mixer.groups = {{"Master", "", 0.0f}, {"Music", "Master", 0.0f}, {"Outdoor", "Master", -6.0f}};
    mixer.exposedParameters = {{"Music_Volume", "Music"}, {"Master_Volume", "Master"}};
    AudioClip& clip = Clip(1.0);
    AudioSource& music = Source(clip);
    music.volume = 0.5f;
    music.mixer = &mixer;
    music.outputGroup = "Music";
    EXPECT_FLOAT_EQ(music.HeardGain(), 0.5f);

    // A level turns into a factor of 10^(dB / 20), so -20 dB is 0.1 and the gain is 0.5 * 0.1 =
    // 0.05. The root's -6.0206 dB is a factor of 0.5, which brings it to 0.025.
    EXPECT_TRUE(mixer.SetFloat("Music_Volume", -20.0f));
    EXPECT_NEAR(music.HeardGain(), 0.05f, 1e-6f);
    EXPECT_TRUE(mixer.SetFloat("Master_Volume", -6.0206f));  // the root halves everything below
    EXPECT_NEAR(music.HeardGain(), 0.025f, 1e-5f);
    float dB = 1.0f;
    EXPECT_TRUE(mixer.GetFloat("Music_Volume", dB));
    EXPECT_FLOAT_EQ(dB, -20.0f);

    EXPECT_TRUE(mixer.SetFloat("Music_Volume", -200.0f));  // clamped: silence
    EXPECT_TRUE(mixer.GetFloat("Music_Volume", dB));
    EXPECT_FLOAT_EQ(dB, AudioMixer::kSilentDb);
    // Compared exactly: at the silent level the gain is 0 and not just a very small factor.
    EXPECT_EQ(music.HeardGain(), 0.0f);

    EXPECT_FALSE(mixer.SetFloat("Missing_Volume", 0.0f));
    EXPECT_FALSE(mixer.GetFloat("Missing_Volume", dB));
    music.outputGroup = "Outdoor";  // not under Music: only Master and its own -6 dB
    // Source volume, then Master at 0.5, then 10^(-6 / 20) = 0.501187, about 0.125 in all. The
    // silenced Music group has no part in it.
    EXPECT_NEAR(music.HeardGain(), 0.5f * 0.5f * 0.501187f, 1e-4f);
    music.outputGroup = "Nowhere";
    // An unknown group bypasses the mixer altogether: not even Master's level applies, and the
    // source's own volume is what remains.
    EXPECT_FLOAT_EQ(music.HeardGain(), 0.5f);
}

TEST_F(AudioSources, AMixerWhoseGroupsDoNotFormATreeIsRefusedNamingTheField) {
    struct Case {
        const char* groups;
        const char* parameters;
        const char* field;
    };
    for (const Case& c : {
             // In order: two groups that are each other's parent, a parent that isn't listed, a
             // name used twice, and a parameter for a group that isn't listed.
             Case{R"([{"name": "A", "parent": "B"}, {"name": "B", "parent": "A"}])", "[]", "groups"},
             Case{R"([{"name": "A", "parent": "Lost"}])", "[]", "groups"},
             Case{R"([{"name": "A"}, {"name": "A"}])", "[]", "groups"},
             Case{R"([{"name": "A"}])", R"([{"name": "V", "group": "Lost"}])", "exposedParameters"},
         }) {
        SCOPED_TRACE(c.groups);
        // Each case rewrites the same Mixer.asset, so the cache is emptied to make the load read
        // the new text.
        platform::Resources::Clear();
        std::ofstream(ResourceDir() / "Mixer.asset")
            << R"({"type": "AudioMixer", "fields": {"groups": )" << c.groups << R"(, "exposedParameters": )"
            << c.parameters << "}}";
        platform::log::Capture log;
        EXPECT_EQ(platform::Resources::Load<AudioMixer>("Mixer"), nullptr);
        ASSERT_FALSE(log.Lines().empty());
        EXPECT_NE(log.Lines()[0].find("Mixer.asset"), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.field), std::string::npos) << log.Lines()[0];
    }

    // A well-formed mixer under the same path must load, which ties the refusals above to the
    // contents and not to the path or the file's place.
    platform::Resources::Clear();
    std::ofstream(ResourceDir() / "Mixer.asset")
        << R"({"type": "AudioMixer", "fields": {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
              "exposedParameters": [{"name": "Music_Volume", "group": "Music"}]}})";
    AudioMixer* mixer = platform::Resources::Load<AudioMixer>("Mixer");
    ASSERT_NE(mixer, nullptr);
    EXPECT_TRUE(mixer->SetFloat("Music_Volume", -80.0f));
}

TEST_F(AudioSources, AnAuthoredSourceReadsItsClipAndMixerByPathAndRefusesBadValues) {
    audio_test::WriteTone(ResourceDir() / "Audio/Peek.wav", {.seconds = 0.2});
    std::filesystem::create_directories(ResourceDir() / "Mixers");
    std::ofstream(ResourceDir() / "Mixers/Main.asset")
        << R"({"type": "AudioMixer", "fields": {"groups": [{"name": "Master"}, {"name": "Music", "parent": "Master"}],
              "exposedParameters": [{"name": "Music_Volume", "group": "Music"}]}})";
    // Volume is the only part that varies, so the refusal of Loud.prefab can come from nothing but
    // its 4.
    const auto speaker = [](const char* volume) {
        return std::string(
                   R"({"root": {"id": 1, "name": "Speaker", "components": [{"type": "AudioSource", "fields": {
            "clip": "Audio/Peek", "mixer": "Mixers/Main", "outputGroup": "Music", "loop": true,
            "pitch": 1.5, "playOnAwake": true, "volume": )") +
               volume + "}}]}}";
    };
    std::ofstream(ResourceDir() / "Speaker.prefab") << speaker("0.5");
    std::ofstream(ResourceDir() / "Loud.prefab") << speaker("4");

    const AudioSource* authored = platform::Resources::Load<AudioSource>("Speaker");
    ASSERT_NE(authored, nullptr);
    ASSERT_NE(authored->Clip(), nullptr);
    // The tone uses the default rate: 0.2 * 44100 = 8820 samples.
    EXPECT_EQ(authored->Clip()->Samples(), 8820);
    ASSERT_NE(authored->mixer.Get(), nullptr);
    EXPECT_EQ(authored->outputGroup, "Music");
    EXPECT_TRUE(authored->loop);
    EXPECT_TRUE(authored->playOnAwake);
    EXPECT_FLOAT_EQ(authored->pitch, 1.5f);
    EXPECT_FLOAT_EQ(authored->volume, 0.5f);

    // Starts after the good prefab has loaded, so the one expected line belongs to Loud.prefab.
    platform::log::Capture log;
    EXPECT_EQ(platform::Resources::Load<AudioSource>("Loud"), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Loud.prefab")) << log.Lines()[0];
    EXPECT_TRUE(log.Contains("volume")) << log.Lines()[0];
}

TEST_F(AudioSources, SteadyFramesOfPlayingSourcesAllocateNothing) {
    AudioMixer mixer;
    mixer.groups = {{"Master", "", 0.0f}, {"Effects", "Master", -3.0f}};
    AudioClip& shortClip = Clip(0.2);
    AudioClip& longClip = Clip(2.0);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 16; ++i) {
        AudioSource& source = Source(i % 2 ? shortClip : longClip);
        // Sources 1, 5, 9 and 13 don't loop, and being odd they hold the short clip, which lasts
        // 12 frames. They end inside the counted run, so stopping must not allocate either.
        source.loop = i % 4 != 1;  // some play out and stop during the run
        source.mixer = &mixer;
        source.outputGroup = "Effects";
        source.Play();
        sources.push_back(&source);
    }
    // Starting the sounds may allocate; the count begins once these frames have passed.
    Engine::Get().RunFrames(3);
    const long before = testing_support::Allocations();
    Engine::Get().RunFrames(120);
    // Pausing and resuming lie inside the counted stretch too.
    sources[0]->Pause();
    sources[0]->UnPause();
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_FALSE(sources[1]->IsPlaying());
    // Source 3 has the short clip but loops: 122 steps of 100 samples carry it past the
    // 1200-sample end ten times, so wrapping is covered as well.
    EXPECT_TRUE(sources[3]->IsPlaying());
}

}  // namespace
