// The shipped sounds, decoded by the engine's clip reader as the game decodes them. Where a clip
// lives says what it is: Audio/Music/ holds music loops, Audio/Ambience/ ambience loops, every
// other clip is a one-shot effect. None may touch full scale; effects are soft with silent ends;
// loops are quiet and run from their last sample into their first without a jump; and the
// loudest moment of a game, heard through the shipped sources and mixer, stays below full scale.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "audio/banks.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/clip_reader.h"
#include "platform/authoring/object_template.h"
#include "platform/authoring/resources.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

namespace {

namespace fs = std::filesystem;

// Fractions of full scale.
constexpr double kEffectPeakMin = 0.15, kEffectPeakMax = 0.55;
constexpr double kMusicRmsMin = 0.03, kMusicRmsMax = 0.10, kMusicPeakMax = 0.30;
constexpr double kAmbienceRmsMin = 0.005, kAmbienceRmsMax = 0.03, kAmbiencePeakMax = 0.12;
constexpr double kSilence = 0.01;  // the ends of a one-shot
constexpr double kLoopSecondsMin = 20.0, kLoopSecondsMax = 40.0;

enum class Role { Effect, Music, Ambience };

struct Clip {
    std::string path;  // under content/resources, with its extension
    Role role = Role::Effect;
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved, -1..1
    int loudest = 0;             // the largest magnitude as decoded, 0 to 32768

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
    float At(size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

fs::path Shipped() { return fs::path(GLOAMWARD_CONTENT_DIR) / "resources"; }

Role RoleOf(const fs::path& relative) {
    auto part = relative.begin();
    if (part == relative.end() || *part != "Audio" || ++part == relative.end()) return Role::Effect;
    if (*part == "Music") return Role::Music;
    if (*part == "Ambience") return Role::Ambience;
    return Role::Effect;
}

Clip Decode(const fs::path& file) {
    Clip clip;
    clip.path = fs::relative(file, Shipped()).generic_string();
    clip.role = RoleOf(fs::relative(file, Shipped()));
    platform::ClipReader reader;
    std::string error;
    if (!reader.Open(file, error)) {
        ADD_FAILURE() << clip.path << ": " << error;
        return clip;
    }
    clip.channels = reader.Format().channels;
    clip.rate = reader.Format().frequency;
    std::vector<int16_t> buffer(4096 * static_cast<size_t>(clip.channels));
    while (const int64_t frames = reader.Read(buffer)) {
        for (size_t i = 0; i < static_cast<size_t>(frames * clip.channels); ++i) {
            clip.loudest = std::max(clip.loudest, std::abs(static_cast<int>(buffer[i])));
            clip.samples.push_back(static_cast<float>(buffer[i] / 32768.0));
        }
    }
    EXPECT_EQ(static_cast<int64_t>(clip.Frames()), reader.Format().frames) << clip.path;
    return clip;
}

// Every sound file under content/resources, decoded once for all the tests here.
const std::vector<Clip>& ShippedClips() {
    static const std::vector<Clip> clips = [] {
        std::vector<fs::path> files;
        for (const auto& entry : fs::recursive_directory_iterator(Shipped()))
            if (entry.path().extension() == ".ogg" || entry.path().extension() == ".wav")
                files.push_back(entry.path());
        std::sort(files.begin(), files.end());
        std::vector<Clip> out;
        for (const fs::path& file : files)
            out.push_back(Decode(file));
        return out;
    }();
    return clips;
}

double Peak(const std::vector<float>& s) {
    double peak = 0.0;
    for (float v : s)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    return peak;
}

double Rms(const Clip& clip, size_t from, size_t to) {
    double sum = 0.0;
    for (size_t i = from * clip.channels; i < to * clip.channels; ++i)
        sum += static_cast<double>(clip.samples[i]) * clip.samples[i];
    return std::sqrt(sum / static_cast<double>((to - from) * clip.channels));
}

// The step from one frame to the next that `fraction` of all such steps in the clip stay within.
double TypicalStep(const Clip& clip, double fraction) {
    std::vector<float> steps;
    for (size_t f = 0; f + 1 < clip.Frames(); ++f)
        for (int c = 0; c < clip.channels; ++c)
            steps.push_back(std::abs(clip.At(f + 1, c) - clip.At(f, c)));
    auto at = steps.begin() + static_cast<std::ptrdiff_t>(fraction * (steps.size() - 1));
    std::nth_element(steps.begin(), at, steps.end());
    return *at;
}

class ShippedSounds : public test::WorldTest {
  protected:
    ShippedSounds() {
        platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
        platform::AudioSystem::Get().UseDevice(false);
    }
    static std::vector<const Clip*> WithRole(Role role) {
        std::vector<const Clip*> out;
        for (const Clip& clip : ShippedClips())
            if (clip.role == role) out.push_back(&clip);
        return out;
    }
    static const Clip& Named(const std::string& path) {
        for (const Clip& clip : ShippedClips())
            if (clip.path == path) return clip;
        ADD_FAILURE() << "no shipped clip " << path;
        static const Clip none = [] {
            Clip empty;
            empty.channels = 1;
            return empty;
        }();
        return none;
    }
};

TEST_F(ShippedSounds, NoneTouchesFullScaleAndEachIsAsLoudAsItsRoleAllows) {
    ASSERT_FALSE(WithRole(Role::Effect).empty());
    ASSERT_FALSE(WithRole(Role::Music).empty());
    ASSERT_FALSE(WithRole(Role::Ambience).empty());
    struct Bounds {
        double peakMin, peakMax, rmsMin, rmsMax;
    };
    const std::map<Role, Bounds> bounds = {
        {Role::Effect, {kEffectPeakMin, kEffectPeakMax, 0.0, 1.0}},
        {Role::Music, {0.0, kMusicPeakMax, kMusicRmsMin, kMusicRmsMax}},
        {Role::Ambience, {0.0, kAmbiencePeakMax, kAmbienceRmsMin, kAmbienceRmsMax}}};
    for (const Clip& clip : ShippedClips()) {
        SCOPED_TRACE(clip.path);
        ASSERT_GT(clip.Frames(), 0u);
        EXPECT_LT(clip.loudest, 32767) << "a sample at full scale";
        const Bounds& b = bounds.at(clip.role);
        const double peak = Peak(clip.samples), rms = Rms(clip, 0, clip.Frames());
        EXPECT_GE(peak, b.peakMin);
        EXPECT_LE(peak, b.peakMax);
        EXPECT_GE(rms, b.rmsMin);
        EXPECT_LE(rms, b.rmsMax);
    }
}

TEST_F(ShippedSounds, EffectsStartAndEndInSilence) {
    for (const Clip* clip : WithRole(Role::Effect)) {
        SCOPED_TRACE(clip->path);
        const size_t tail = static_cast<size_t>(clip->rate / 100);  // 10 ms
        ASSERT_GT(clip->Frames(), tail);
        const std::vector<float> first(clip->samples.begin(), clip->samples.begin() + clip->channels);
        const std::vector<float> last(
            clip->samples.end() - static_cast<std::ptrdiff_t>(tail * clip->channels), clip->samples.end());
        EXPECT_LE(Peak(first), kSilence);
        EXPECT_LE(Peak(last), kSilence);
    }
}

// A loop that clicks where it wraps has a jump there no ordinary step of it makes; one that fades
// in or out has a gap there. Either is heard every time the loop comes round.
TEST_F(ShippedSounds, LoopsRunFromTheirLastSampleIntoTheirFirstWithoutAJumpOrAGap) {
    std::vector<const Clip*> loops = WithRole(Role::Music);
    for (const Clip* clip : WithRole(Role::Ambience))
        loops.push_back(clip);
    for (const Clip* clip : loops) {
        SCOPED_TRACE(clip->path);
        const double seconds = static_cast<double>(clip->Frames()) / clip->rate;
        EXPECT_GE(seconds, kLoopSecondsMin);
        EXPECT_LE(seconds, kLoopSecondsMax);
        const double typical = TypicalStep(*clip, 0.99);
        for (int c = 0; c < clip->channels; ++c)
            EXPECT_LE(std::abs(clip->At(0, c) - clip->At(clip->Frames() - 1, c)), typical) << "channel " << c;
        const size_t half = static_cast<size_t>(clip->rate / 2);
        const double whole = Rms(*clip, 0, clip->Frames());
        EXPECT_GE(Rms(*clip, 0, half), whole / 4) << "the loop fades in";
        EXPECT_GE(Rms(*clip, clip->Frames() - half, clip->Frames()), whole / 4) << "the loop fades out";
    }
}

TEST_F(ShippedSounds, EveryClipIsInBothBanksInOneOrderAfterTheFirstOnes) {
    const auto* sounds = platform::Resources::Load<Orvelle::Tools::ClipBank>("Banks/SoundClips");
    const auto* play = platform::Resources::Load<Orvelle::Tools::AudioClipBank>("Banks/PlayClips");
    ASSERT_NE(sounds, nullptr);
    ASSERT_NE(play, nullptr);
    std::vector<std::string> inSounds, inPlay, shipped;
    for (const auto& clip : sounds->audioClips)
        inSounds.push_back(clip.Get() != nullptr ? clip.Get()->Name() : "(missing)");
    for (const auto& clip : play->audioClips)
        inPlay.push_back(clip.Get() != nullptr ? clip.Get()->Name() : "(missing)");
    for (const Clip& clip : ShippedClips())
        if (clip.path.starts_with("Audio/")) shipped.push_back(fs::path(clip.path).stem().string());
    EXPECT_EQ(inSounds, inPlay);
    ASSERT_GE(inSounds.size(), 3u);
    EXPECT_EQ(std::vector<std::string>(inSounds.begin(), inSounds.begin() + 3),
              (std::vector<std::string>{"Chime", "Pop", "Whoosh"}))
        << "authored picks keep the index they were saved with";
    std::sort(inSounds.begin(), inSounds.end());
    std::sort(shipped.begin(), shipped.end());
    EXPECT_EQ(inSounds, shipped);
}

// The loudest moment of a game: the second tap of a won pair plays its peek, the ghost's voice
// and the won-pair chime (at either end of the pitch range the game plays it at) within a fifth
// of a second, over the music and the ambience. Effects are summed sample by sample at every
// offset tried; the music and ambience are added at their peaks, as if those always lined up.
TEST_F(ShippedSounds, TheLoudestMomentOfAGameStaysBelowFullScale) {
    const auto Heard = [](const char* pool) {
        const auto* made = platform::Resources::Load<platform::ObjectTemplate>(pool);
        if (made == nullptr) return 0.0f;
        const auto* source = made->Instantiate().GetComponent<platform::AudioSource>();
        return source != nullptr ? source->HeardGain() : 0.0f;
    };
    const double music = Heard("AudioPools/Music"), effects = Heard("AudioPools/Effects");
    ASSERT_GT(music, 0.0);
    ASSERT_GT(effects, 0.0);

    double bed = 0.0;
    for (Role role : {Role::Music, Role::Ambience}) {
        double loudest = 0.0;
        for (const Clip* clip : WithRole(role))
            loudest = std::max(loudest, Peak(clip->samples));
        bed += loudest * music;
    }

    const Clip& peek = Named("Audio/PeekSecond.ogg");
    const Clip& chime = Named("Audio/PairWon.ogg");
    std::vector<const Clip*> ghosts;
    for (const Clip* clip : WithRole(Role::Effect))
        if (clip->path.starts_with("Audio/Ghosts/")) ghosts.push_back(clip);
    ASSERT_EQ(ghosts.size(), 10u);
    const int rate = peek.rate;
    const auto Sample = [](const Clip& clip, double frame) {  // linear between frames, mono
        const size_t at = static_cast<size_t>(frame);
        if (at + 1 >= clip.samples.size()) return 0.0;
        const double x = frame - static_cast<double>(at);
        return clip.samples[at] * (1.0 - x) + clip.samples[at + 1] * x;
    };
    double loudest = 0.0;
    std::string where;
    const std::array<double, 5> offsets = {0.0, 0.04, 0.08, 0.12, 0.2};
    for (const Clip* ghost : ghosts) {
        ASSERT_EQ(ghost->rate, rate);
        for (double pitch : {0.9, 1.0, 1.2})
            for (double ghostAt : offsets)
                for (double chimeAt : offsets) {
                    const size_t length = static_cast<size_t>(rate * 2.0);
                    for (size_t i = 0; i < length; ++i) {
                        const double t = static_cast<double>(i) / rate;
                        double v = Sample(peek, i);
                        if (t >= ghostAt) v += Sample(*ghost, (t - ghostAt) * rate);
                        if (t >= chimeAt) v += Sample(chime, (t - chimeAt) * rate * pitch);
                        if (std::abs(v) * effects > loudest) {
                            loudest = std::abs(v) * effects;
                            where = ghost->path + " at pitch " + std::to_string(pitch);
                        }
                    }
                }
    }
    std::printf("loudest moment: effects %.3f (%s) + music and ambience %.3f = %.3f of full scale\n", loudest,
                where.c_str(), bed, loudest + bed);
    EXPECT_LT(loudest + bed, 1.0) << where;
}

}  // namespace
