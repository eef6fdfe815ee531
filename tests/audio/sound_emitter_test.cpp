// Sound emitters and the audio family of the play framework: the emitter's play modes, its
// pause, resume and abort of the sounds it keeps, the one-off clips, the remote emitter, and
// audio containers with speakers.

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include "audio/audio_container.h"
#include "audio/remote_sound_emmiter.h"
#include "audio/sound_emitter.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

using Orvelle::Tools::PlayAudio;
using Orvelle::Tools::SoundEmitter;

// An emitter on the object "Emitter" at (5, 0, 0) with records "a", "b", "c" playing the clips
// A, B and C (one second each).
class SoundEmitterTest : public PoolsTest<SoundFamily> {
  protected:
    // Replaces the base fixture's "Short" and "Long" with three clips of one second, which is 20
    // frames of 0.05 s; the frame counts in the tests below are chosen against that length.
    SoundEmitterTest() {
        bank_->audioClips = {&Clip("A", 1.0), &Clip("B", 1.0), &Clip("C", 1.0)};
        object_ = &platform::SceneObject::Create("Emitter");
        // Away from the origin, so that a sound placed at the emitter can be told from one left at
        // (0, 0, 0).
        object_->GetTransform().SetPosition({5, 0, 0});
        emitter_ = &object_->AddComponent<SoundEmitter>();
        for (const char* name : {"a", "b", "c"})
            emitter_->Resource().push_back(
                Record(name, std::string(1, static_cast<char>(name[0] - 'a' + 'A'))));
    }
    // Sets just the clip pick and leaves the other fields at their defaults. A name the bank
    // lacks, such as "NoSuchClip", still makes a record, but playing it gives no sound.
    PlayAudio Record(const std::string& name, const std::string& clip) {
        PlayAudio record(name);
        record.play = Pick(clip);
        return record;
    }
    // The clip of each kept sound, in order.
    std::string Kept() const {
        // One-letter clip names make the result read as the order of plays, "BCBAB" for five of
        // them. Each kept sound must still have its source and clip, since both are dereferenced
        // unchecked.
        std::string out;
        for (const auto& c : emitter_->containers)
            out += c->elements->Clip()->Name();
        return out;
    }

    // Plain pointers to objects of the world: both dangle once a test destroys the emitter's
    // object.
    platform::SceneObject* object_ = nullptr;
    SoundEmitter* emitter_ = nullptr;
};

// Loop and PingPong step before they play, so from position 0 the first sound is B; Clamp plays
// the current record first and then steps, holding at the last. Position never steps and takes the
// nearest record when its number is out of range, so 9 plays C.
TEST_F(SoundEmitterTest, EachModePlaysItsRecords) {
    struct Case {
        SoundEmitter::Mode mode;
        int records;
        int position;
        std::string played;  // five plays
    };
    // PingPong over three records repeats every four steps as A, B, C, B: from 0 it visits 1, 2, 3
    // and 4, heard as B, C, B, A. At the low end, Loop from INT_MIN steps to -2^31 + 1, which is 2
    // modulo 3, so it starts at C.
    const Case cases[] = {
        {SoundEmitter::Mode::PingPong, 3, 0, "BCBAB"},
        {SoundEmitter::Mode::PingPong, 1, 0, "AAAAA"},
        {SoundEmitter::Mode::Clamp, 3, 0, "ABCCC"},
        {SoundEmitter::Mode::Loop, 3, 0, "BCABC"},
        {SoundEmitter::Mode::Position, 3, 1, "BBBBB"},
        {SoundEmitter::Mode::Position, 3, 9, "CCCCC"},
        // Authored positions at the ends of the int range go on as the modes say, without
        // overflow: 2^31 is 2 modulo 3 and 0 modulo 4 (the swing of three records).
        {SoundEmitter::Mode::Loop, 3, INT_MAX, "CABCA"},
        {SoundEmitter::Mode::Loop, 3, INT_MIN, "CABCA"},
        {SoundEmitter::Mode::PingPong, 3, INT_MAX, "ABCBA"},
        {SoundEmitter::Mode::PingPong, 1, INT_MAX, "AAAAA"},
        {SoundEmitter::Mode::PingPong, 3, INT_MIN, "BCBAB"},
        {SoundEmitter::Mode::Clamp, 3, INT_MAX, "CCCCC"},
        {SoundEmitter::Mode::Clamp, 3, INT_MIN, "ABCCC"},
        {SoundEmitter::Mode::Position, 3, INT_MIN, "AAAAA"},
    };
    // A copy, because the loop shortens the emitter's own list: later cases need all three records
    // back, and a vector may not be assigned from its own range.
    const std::vector<PlayAudio> all = emitter_->Resource();
    for (const Case& c : cases) {
        emitter_->Resource().assign(all.begin(), all.begin() + c.records);
        emitter_->SetMode(c.mode);
        emitter_->SetPositionPlay(c.position);
        // Drops the sounds of the case before, so that Kept() reads this case's five plays alone.
        emitter_->containers.clear();
        for (int i = 0; i < 5; ++i)
            emitter_->Play();
        EXPECT_EQ(Kept(), c.played) << static_cast<int>(c.mode) << " with " << c.records;
    }
}

TEST_F(SoundEmitterTest, AllPlaysEveryRecordSkippingOnesThatPlayNothingAndRandomPlaysOne) {
    // The records are now a, none, b, c; the second has no clip to play, yet the ones after it
    // must still sound.
    emitter_->Resource().insert(emitter_->Resource().begin() + 1, Record("none", "NoSuchClip"));
    emitter_->SetMode(SoundEmitter::Mode::All);
    emitter_->Play();
    EXPECT_EQ(Kept(), "ABC");
    emitter_->SetMode(SoundEmitter::Mode::Random);
    emitter_->Play();
    // An upper bound, since the draw may fall on the record without a clip: the three sounds
    // already kept then stay three, otherwise they become four.
    EXPECT_LE(emitter_->containers.size(), 4u);
    for (const auto& c : emitter_->containers)
        EXPECT_EQ(c->elements->GetSceneObject().GetTransform().Position(), (platform::Vector3{5, 0, 0}));
}

TEST_F(SoundEmitterTest, ByNameAndByIndex) {
    emitter_->PlayAudioClip("c");
    emitter_->PlayAudioClip("nobody");
    emitter_->PlayAudioClipAtIndex(1);
    // Starts after the unknown name was asked for, so the single line counted below belongs to the
    // index call. Valid indices are 0 to 2.
    platform::log::Capture log;
    emitter_->PlayAudioClipAtIndex(3);
    EXPECT_EQ(Kept(), "CB");
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains("Emitter: no sound at index 3 of 3"));
}

TEST_F(SoundEmitterTest, PauseThenAbortWaitsForResumeThenReleasesAtOnce) {
    emitter_->SetMode(SoundEmitter::Mode::All);
    emitter_->Play();
    std::vector<platform::AudioSource*> sources;
    for (const auto& c : emitter_->containers)
        sources.push_back(c->elements.Get());
    emitter_->Pause();
    emitter_->Abort();
    // Two seconds, twice the length of the clips: paused sounds neither run out nor act on the
    // abort in that time.
    Frames(40);
    EXPECT_EQ(emitter_->containers.size(), 3u);
    for (auto* s : sources)
        EXPECT_TRUE(s->IsPaused());
    emitter_->Resume();
    // One frame is far too short for a one-second clip to end, so it is the pending abort that
    // releases the sounds.
    Frames(1);
    EXPECT_TRUE(emitter_->containers.empty());
    EXPECT_EQ(Idle("AudioPool").size(), 3u);
}

TEST_F(SoundEmitterTest, SoundsThatEndForgetThemselvesAndOutliveTheirEmitter) {
    emitter_->SetMode(SoundEmitter::Mode::All);
    emitter_->Play();
    // A copy of the list, which stays readable after the emitter is gone. Once the frames below
    // have run, neither object_ nor emitter_ may be used.
    auto kept = emitter_->containers;
    // The first sound's own listener destroys the emitter while all three release.
    SoundFamily::OnRelease(*kept[0], [&] { platform::DestroyImmediate(object_); });
    // 1.5 seconds, enough for all three clips to end and their sources to go back to the pool,
    // where idle ones are inactive.
    Frames(30);
    EXPECT_EQ(Idle("AudioPool").size(), 3u);
    for (const auto& c : kept)
        EXPECT_FALSE(c->elements->GetSceneObject().ActiveSelf());
}

TEST_F(SoundEmitterTest, OneOffClipsUseTheCurrentRecordOrTheDefaultSource) {
    auto& attached = emitter_->Resource()[0];
    attached.with = Source("Music");
    attached.attachToObject = true;
    auto& clip = Clip("Single", 1.0);
    emitter_->PlayAudioClip_Single(&clip);
    // One past the last record, so no record is current and the default source is used. Single
    // clips do not clamp the position as the Position mode does.
    emitter_->SetPositionPlay(3);
    emitter_->PlayAudioClip_Single(&clip);
    EXPECT_TRUE(emitter_->containers.empty());
    ASSERT_EQ(object_->ChildCount(), 1u);
    platform::SceneObject& onRecord = object_->Child(0);
    EXPECT_EQ(onRecord.Name(), "Music");
    EXPECT_EQ(onRecord.GetTransform().LocalPosition(), (platform::Vector3{})) << "at its parent's origin";
    // The first sound hangs under the emitter's object, which leaves the second as the manager's
    // first child.
    auto* manager = Orvelle::Tools::GlobalSoundEmmiter::Instance();
    platform::AudioSource* onDefault =
        manager->GetSceneObject().Child(0).GetComponent<platform::AudioSource>();
    EXPECT_TRUE(onDefault->IsPlaying());
    EXPECT_EQ(onDefault->Clip(), &clip);
    EXPECT_EQ(onDefault->GetSceneObject().GetTransform().Position(), (platform::Vector3{5, 0, 0}));
}

TEST_F(SoundEmitterTest, ARecordPlaysAttachedAtItsOffsetAndNothingWithoutAClip) {
    PlayAudio record = Record("x", "B");
    record.attachToObject = true;
    record.speaker = "Voice";
    auto sound = record.PlayAtObjectPosition(*object_);
    ASSERT_NE(sound, nullptr);
    EXPECT_EQ(sound->elements->GetSceneObject().Parent(), object_);
    // The object's position is passed on as the offset, and for an attached sound that offset is
    // local to the object.
    EXPECT_EQ(sound->elements->GetSceneObject().GetTransform().LocalPosition(), (platform::Vector3{5, 0, 0}));
    EXPECT_EQ(Orvelle::Tools::GlobalSoundEmmiter::Instance()->Speakers().at("Voice"), sound);
    EXPECT_EQ(Record("y", "NoSuchClip").Play({}, object_), nullptr);
    // The drawn pitch differs from run to run, so the slider's two ends are what can be checked.
    PlayAudio random = Record("z", "A");
    random.useRandomPitch = true;
    random.slider.min = 1.5f;
    random.slider.max = 2.0f;
    auto drawn = random.Play({}, nullptr);
    ASSERT_NE(drawn, nullptr);
    EXPECT_GE(drawn->elements->pitch, 1.5f);
    EXPECT_LE(drawn->elements->pitch, 2.0f);
}

TEST_F(SoundEmitterTest, APitchOutsideTheSlidersLimitsIsHeldAtTheNearerEndAndSaidOnce) {
    const float inf = std::numeric_limits<float>::infinity();
    // NaN has no nearer end and falls back to 1; infinities and large values go to the limit on
    // their side, and 2.5 passes unchanged.
    const struct {
        float asked, played;
    } cases[] = {{NAN, 1.0f}, {inf, 3.0f}, {-inf, -3.0f}, {1e30f, 3.0f}, {-7.0f, -3.0f}, {2.5f, 2.5f}};
    platform::log::Capture log;
    for (const auto& c : cases) {
        PlayAudio record = Record("p", "A");
        record.Pitch = c.asked;
        auto sound = record.Play({}, nullptr);
        ASSERT_NE(sound, nullptr);
        EXPECT_EQ(sound->elements->pitch, c.played) << c.asked;
    }
    Frames(3);  // the sources play on at those pitches
    // Five of the six pitches were out of range, but only the first, NaN, is reported.
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(
        log.Contains("a pitch of nan was asked for the clip 'A'; it plays at 1 (pitches go from -3 to 3)"))
        << log.Lines()[0];
}

TEST_F(SoundEmitterTest, ARemoteEmitterRefusesTheSameClipTwiceInARow) {
    auto& remote = object_->AddComponent<Orvelle::Tools::RemoteSoundEmmiter>();
    remote.preventRepeat = true;
    auto& a = Clip("RA", 1.0);
    auto& b = Clip("RB", 1.0);
    // Counts the sources directly under the manager that hold a clip. It does not ask whether they
    // are playing, which is enough here because no frames run between the plays.
    auto playing = [] {
        int n = 0;
        auto& root = Orvelle::Tools::GlobalSoundEmmiter::Instance()->GetSceneObject();
        for (size_t i = 0; i < root.ChildCount(); ++i) {
            auto* s = root.Child(i).GetComponent<platform::AudioSource>();
            n += s != nullptr && s->Clip() != nullptr ? 1 : 0;
        }
        return n;
    };
    std::vector<int> counts;
    for (platform::AudioClip* clip : {&a, &a, &b, &a}) {
        remote.PlayAudio3D(clip);
        counts.push_back(playing());
    }
    // The second A is refused and the count stays at 1. The last A is accepted because B came
    // between: only the clip played just before counts as a repeat.
    EXPECT_EQ(counts, (std::vector<int>{1, 1, 2, 3}));
    remote.Resource() = Record("r", "C");
    remote.PlayAudioBank();
    EXPECT_EQ(playing(), 4);
}

// The play framework's audio family: a paused player that is aborted releases at once.
class AudioControllerTest : public PoolsTest<PlayFamily> {
  protected:
    AudioControllerTest() {
        bank_->audioClips = {&Clip("A", 1.0)};
        object_ = &platform::SceneObject::Create("Controller");
        controller_ = &object_->AddComponent<Orvelle::Tools::AudioController>();
        Orvelle::Tools::AudioContainer container;
        container.play = Pick("A");
        container.useSpeaker = true;
        // This value is the key under which the manager's Speakers() lists the sound.
        container.speaker.value = "voice-id";
        controller_->Resources().push_back(container);
    }
    platform::SceneObject* object_ = nullptr;
    Orvelle::Tools::AudioController* controller_ = nullptr;
};

TEST_F(AudioControllerTest, ASpeakerAbortsThePreviousSoundAndAPausedAbortedPlayerReleases) {
    controller_->Play(0);
    // Held by value, so it still refers to the first sound after the second Play takes over the
    // speaker.
    auto first = PlayFamily::Manager::Instance()->Speakers().at("voice-id");
    ASSERT_NE(first, nullptr);
    controller_->Play(0);
    EXPECT_TRUE(first->IsAborted());
    Frames(1);
    EXPECT_EQ(Idle("AudioPool").size(), 1u);
    // After one frame of 0.05 s a one-second clip has about 0.95 s left, so the abort reached the
    // first sound and not this one.
    EXPECT_GT(controller_->GetLifetime(""), 0.9f) << "the second one plays on";
    controller_->Pause();
    controller_->Abort();
    // No Resume is needed here, unlike with SoundEmitter, where an aborted sound stays paused
    // until it is resumed.
    Frames(1);
    EXPECT_EQ(Idle("AudioPool").size(), 2u);
    EXPECT_EQ(controller_->GetLifetime(""), 0.0f);
}

}  // namespace
}  // namespace audio_pools_test
