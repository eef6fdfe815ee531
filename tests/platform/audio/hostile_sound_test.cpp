// Sounds from content folders and downloaded packages may be hostile: each is read only as the
// format its name says (WAV, or Ogg Vorbis as ".ogg" or ".oga"), and an Ogg file's stream headers
// are read before the decoder sees them, so that a refused file costs nothing.

#include <sndfile.h>

#include <fstream>
#include <string>

#include "audio_fixture.h"
#include "platform/audio/audio_clip.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"

using audio_test::WriteTone;
using platform::AudioClip;
using platform::Resources;

namespace {

using HostileSounds = audio_test::AudioTest;

constexpr int kVorbis = SF_FORMAT_OGG | SF_FORMAT_VORBIS;

std::string ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads `path` expecting it refused with one line naming `file` and saying `why`.
void ExpectRefused(const std::string& path, const std::string& file, const std::string& why) {
    SCOPED_TRACE(path);
    const platform::log::Capture log;
    EXPECT_EQ(Resources::Load<AudioClip>(path), nullptr);
    ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
    EXPECT_TRUE(log.Contains(file)) << log.Lines()[0];
    EXPECT_TRUE(log.Contains(why)) << log.Lines()[0];
}

// Each of these once decoded, as whatever its content was.
TEST_F(HostileSounds, ASoundIsReadOnlyAsTheFormatItsNameSays) {
    WriteTone(ResourceDir() / "Audio/Flac.wav", {.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16});
    WriteTone(ResourceDir() / "Audio/Wave.ogg", {});
    WriteTone(ResourceDir() / "Audio/Vorbis.wav", {.format = kVorbis});
    WriteTone(ResourceDir() / "Audio/Opus.ogg",
              {.frequency = 48000, .format = SF_FORMAT_OGG | SF_FORMAT_OPUS});
    ExpectRefused("Audio/Flac", "Flac.wav", "not a WAV file");
    ExpectRefused("Audio/Wave", "Wave.ogg", "not an Ogg file");
    ExpectRefused("Audio/Vorbis", "Vorbis.wav", "not a WAV file");
    ExpectRefused("Audio/Opus", "Opus.ogg", "not an Ogg Vorbis file (its stream is not Vorbis)");
}

TEST_F(HostileSounds, OgaFilesLoadAsOggVorbis) {
    WriteTone(ResourceDir() / "Audio/Tune.oga", {.seconds = 0.5, .frequency = 22050, .format = kVorbis});
    const AudioClip* clip = Resources::Load<AudioClip>("Audio/Tune");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->Samples(), 11025);
    EXPECT_EQ(Resources::LoadAll<AudioClip>("Audio").size(), 1u);
}

// The decoder kept about 6 kB of every Ogg file whose headers it refused; the test program's leak
// check at its end finds any that is kept.
TEST_F(HostileSounds, AnOggFileWithDamagedHeadersIsRefusedBeforeTheDecoderKeepsAnyOfIt) {
    WriteTone(ResourceDir() / "Audio/Good.ogg", {.seconds = 0.5, .channels = 3, .format = kVorbis});
    const std::string bytes = ReadBytes(ResourceDir() / "Audio/Good.ogg");
    // The identification header's channel count, inside the comment header, inside the setup
    // header: a damaged page (its checksum fails) and damaged packets in whole pages.
    struct Case {
        const char* name;
        size_t at;
        bool fixChecksum;
    };
    for (const Case& c : {Case{"Page", 100, false}, Case{"Setup", 1000, false}, Case{"Comment", 90, true},
                          Case{"Setup2", 2000, true}}) {
        std::string damaged = bytes;
        damaged[c.at] = static_cast<char>(damaged[c.at] ^ 0x55);
        if (c.fixChecksum) {
            // Recompute the CRC of the page that holds the byte, so the damage reaches the packets.
            const size_t page = damaged.rfind("OggS", c.at);
            size_t length = 27 + static_cast<uint8_t>(damaged[page + 26]);
            for (size_t i = 0; i < static_cast<uint8_t>(damaged[page + 26]); ++i)
                length += static_cast<uint8_t>(damaged[page + 27 + i]);
            for (size_t i = 22; i < 26; ++i)
                damaged[page + i] = 0;
            uint32_t crc = 0;
            for (size_t i = 0; i < length; ++i) {
                crc ^= static_cast<uint32_t>(static_cast<uint8_t>(damaged[page + i])) << 24;
                for (int bit = 0; bit < 8; ++bit)
                    crc = (crc & 0x80000000u) != 0 ? (crc << 1) ^ 0x04c11db7u : crc << 1;
            }
            for (size_t i = 0; i < 4; ++i)
                damaged[page + 22 + i] = static_cast<char>(crc >> (8 * i));
        }
        std::ofstream(ResourceDir() / "Audio" / (std::string(c.name) + ".ogg"), std::ios::binary) << damaged;
        ExpectRefused(std::string("Audio/") + c.name, std::string(c.name) + ".ogg", "damaged");
    }
    ExpectRefused("Audio/Good", "Good.ogg", "3 channels, expected mono or stereo");
}

}  // namespace
