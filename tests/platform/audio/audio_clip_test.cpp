/*
 * Loads sound files through Resources::Load and checks the clip, or the refusal, that comes back.
 * Most tests first write tones into the fixture's temporary content folder and then ask for them
 * by a path without extension, so the loader has to find the .wav or .ogg itself. One test points
 * the content root at the program's own sounds instead. Loaded clips are cached until
 * Resources::Clear.
 */
#include <sndfile.h>

#include <fstream>
#include <set>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_source.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

using audio_test::Tone;
using audio_test::WriteTone;
using platform::AudioClip;
using platform::Resources;

namespace {

using AudioClips = audio_test::AudioTest;

TEST_F(AudioClips, WavAndOggLoadByPathWithTheirFormatAndAnInstanceNumberEach) {
    WriteTone(ResourceDir() / "Audio/Peek.wav", {.seconds = 0.5, .frequency = 22050, .channels = 1});
    WriteTone(
        ResourceDir() / "Audio/Music/Loop.ogg",
        {.seconds = 1.0, .frequency = 44100, .channels = 2, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});

    AudioClip* peek = Resources::Load<AudioClip>("Audio/Peek");
    AudioClip* loop = Resources::Load<AudioClip>("Audio/Music/Loop");
    ASSERT_NE(peek, nullptr);
    ASSERT_NE(loop, nullptr);
    EXPECT_EQ(peek->Name(), "Peek");
    EXPECT_EQ(peek->Samples(), 11025);
    EXPECT_DOUBLE_EQ(peek->Length(), 0.5);
    EXPECT_EQ(peek->Channels(), 1);
    EXPECT_EQ(peek->Frequency(), 22050);
    EXPECT_FALSE(peek->IsStreamed());
    EXPECT_EQ(peek->Decoded().size(), 11025u);
    // Samples counts per channel while Decoded holds the channels together: one second of stereo
    // is 44100 samples but 2 * 44100 = 88200 values.
    EXPECT_EQ(loop->Samples(), 44100);
    EXPECT_EQ(loop->Channels(), 2);
    EXPECT_EQ(loop->Decoded().size(), 88200u);
    EXPECT_NE(peek->InstanceNumber(), loop->InstanceNumber());
    EXPECT_EQ(Resources::Load<AudioClip>("Audio/Peek"), peek);  // cached

    // Copied out before the Clear, so that the later comparison doesn't have to read through a
    // pointer the cache handed out earlier.
    const int highest = loop->InstanceNumber();
    Resources::Clear();  // a reload is a new clip with a new number
    AudioClip* again = Resources::Load<AudioClip>("Audio/Peek");
    ASSERT_NE(again, nullptr);
    EXPECT_GT(again->InstanceNumber(), highest);
}

TEST_F(AudioClips, LongClipsStreamFromTheirFileInsteadOfDecodingWhole) {
    WriteTone(ResourceDir() / "Audio/Ambience.ogg",
              {.seconds = 6.0, .frequency = 22050, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    AudioClip* clip = Resources::Load<AudioClip>("Audio/Ambience");
    ASSERT_NE(clip, nullptr);
    EXPECT_TRUE(clip->IsStreamed());
    // A streamed clip still knows its length (6 * 22050 = 132300 samples) though Decoded stays
    // empty, so code that reads Decoded must check IsStreamed first.
    EXPECT_TRUE(clip->Decoded().empty());
    EXPECT_EQ(clip->Samples(), 6 * 22050);
    EXPECT_EQ(clip->StreamFile().filename(), "Ambience.ogg");
}

TEST_F(AudioClips, TheBuiltInSoundsAreShortSoftClips) {
    // The fixture's constructor set the temporary folder as content root, where these sounds don't
    // exist.
    Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    for (const char* name : {"Audio/Chime", "Audio/Pop", "Audio/Whoosh"}) {
        SCOPED_TRACE(name);
        const AudioClip* clip = Resources::Load<AudioClip>(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->Length(), 0.05);
        EXPECT_LT(clip->Length(), 1.5);
        int peak = 0;
        for (int16_t s : clip->Decoded())
            peak = std::max(peak, std::abs(static_cast<int>(s)));
        // The bounds work out to 4095 and 24575. A streamed clip would fail here too, since its
        // empty Decoded leaves peak at 0.
        EXPECT_GT(peak, 32767 / 8);      // audible
        EXPECT_LT(peak, 32767 * 3 / 4);  // never at full scale
    }
}

// Each bad file: refused with one line naming it and saying what is wrong; the good clip beside
// it still loads and plays.
TEST_F(AudioClips, BadFilesAreRefusedWithOneLineNamingThemAndTheRestWorks) {
    WriteTone(ResourceDir() / "Audio/Good.ogg", {.seconds = 0.5, .format = SF_FORMAT_OGG | SF_FORMAT_VORBIS});
    // The temporary stream closes at the end of the statement, so the bytes are on disk before
    // anything loads them.
    std::ofstream(ResourceDir() / "Audio/Text.wav") << "this is not a sound, only words\n";
    {  // a real OGG cut off halfway
        std::ifstream in(ResourceDir() / "Audio/Good.ogg", std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream(ResourceDir() / "Audio/Half.ogg", std::ios::binary)
            << bytes.substr(0, bytes.size() / 2);
        // Losing only the last 40 bytes leaves the start of the file intact, so the loader has to
        // notice the missing end.
        std::ofstream(ResourceDir() / "Audio/Cut.ogg", std::ios::binary)
            << bytes.substr(0, bytes.size() - 40);
    }
    WriteTone(ResourceDir() / "Audio/Surround.wav", {.seconds = 0.1, .channels = 3});

    struct Case {
        const char* path;
        const char* file;
        const char* why;
    };
    for (const Case& c :
         {Case{"Audio/Text", "Text.wav", "not a readable sound file"},
          Case{"Audio/Half", "Half.ogg", "truncated"}, Case{"Audio/Cut", "Cut.ogg", "truncated"},
          Case{"Audio/Surround", "Surround.wav", "3 channels, expected mono or stereo"}}) {
        SCOPED_TRACE(c.path);
        // A new capture for each case keeps the count of one line from including the lines of
        // earlier cases.
        platform::log::Capture log;
        EXPECT_EQ(Resources::Load<AudioClip>(c.path), nullptr);
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_NE(log.Lines()[0].find(c.file), std::string::npos) << log.Lines()[0];
        EXPECT_NE(log.Lines()[0].find(c.why), std::string::npos) << log.Lines()[0];
    }

    AudioClip* good = Resources::Load<AudioClip>("Audio/Good");
    ASSERT_NE(good, nullptr);
    auto& source = platform::SceneObject::Create("speaker").AddComponent<platform::AudioSource>();
    source.SetClip(good);
    source.Play();
    // The first frame starts the sound at position 0, so it takes later frames to move TimeSamples
    // above it.
    platform::Engine::Get().RunFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_GT(source.TimeSamples(), 0);
}

}  // namespace
