// Sounds that return a handle (AudioPlayer, SoundContainer): their lifetime, their release back
// to the pool, the order of their release callbacks, speakers, and pause and abort.

#include <gtest/gtest.h>

#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

// An empty fixture of its own lets the typed tests run once for each family. Members of the base
// are reached through this-> in them, because the base depends on the template parameter.
template <class F>
class SoundHandlesTest : public PoolsTest<F> {};
TYPED_TEST_SUITE(SoundHandlesTest, Families);
using AudioPlayerTest = PoolsTest<PlayFamily>;
using SoundContainerTest = PoolsTest<SoundFamily>;

TYPED_TEST(SoundHandlesTest, AHandlePlaysItsClipAndGivesTheSourceBackToThePoolOfItsName) {
    const auto play = this->Pick("Short");
    const auto effects = this->Source("Effects");
    auto handle = TypeParam::Manager::PlaySound(&play, &effects, {}, 2.0f, false, nullptr, "");
    ASSERT_NE(handle, nullptr);
    // The plain source pointer is taken while the sound plays, to be compared with what the pool
    // holds after the release.
    platform::AudioSource* s = handle->elements.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(TypeParam::PoolOf(*handle), "Effects");
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_EQ(s->pitch, 2.0f);
    this->Frames(3);  // 0.15 s of a 0.2 s clip: the pitch does not shorten it
    EXPECT_TRUE(this->Idle("Effects").empty());
    // Five frames in total, 0.25 s, which is past the 0.2 s clip.
    this->Frames(2);
    EXPECT_EQ(this->Idle("Effects"), std::vector<platform::AudioSource*>{s});
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_FALSE(s->GetSceneObject().ActiveSelf());
}

TYPED_TEST(SoundHandlesTest, ThePoolTakesTheSourceBackBeforeLaterReleaseCallbacksRun) {
    std::vector<std::string> journal;
    auto handle = this->PlayHandle("Short");
    ASSERT_NE(handle, nullptr);
    platform::AudioSource* s = handle->elements.Get();
    TypeParam::OnRelease(*handle, [&] {
        // The callback is added after the sound has started, so it runs behind the pool's own. By
        // then the source must already be idle and stopped, or a callback that plays a new sound
        // could not reuse it.
        journal.push_back(this->Idle("AudioPool").size() == 1 && this->Idle("AudioPool")[0] == s ? "back"
                                                                                                 : "out");
        journal.push_back(s->IsPlaying() ? "playing" : "stopped");
    });
    this->Frames(6);
    EXPECT_EQ(journal, (std::vector<std::string>{"back", "stopped"}));
}

TEST_F(AudioPlayerTest, APlayersLifetimeIsEndlessWhileItLoops) {
    auto looping = this->PlayHandle("Long", "", true);
    auto once = this->PlayHandle("Long");
    ASSERT_NE(looping, nullptr);
    ASSERT_NE(once, nullptr);
    // -1 stands for no end. Code that compares lifetimes must treat it apart from a sound with no
    // time left.
    EXPECT_EQ(looping->Lifetime(), -1.0f);
    EXPECT_NEAR(once->Lifetime(), 0.4f, 1e-4f);
    this->Frames(1);
    // The countdown is measured between two later readings, so the check doesn't depend on how the
    // very first frame is counted. Two frames take off 0.1 s.
    const float after = once->Lifetime();
    this->Frames(2);
    EXPECT_NEAR(once->Lifetime(), after - 2 * kFrame, 1e-4f) << "it runs down by the game clock's frames";
    // 43 frames in total, about 2.15 s. The 0.4 s sound is long back in the pool, and the looping
    // one is still out.
    this->Frames(40);
    EXPECT_TRUE(looping->elements->IsPlaying());
    EXPECT_EQ(this->Idle("AudioPool").size(), 1u);
}

TYPED_TEST(SoundHandlesTest, ASpeakerAbortsItsPreviousSoundAndForgetsTheOneThatEnds) {
    auto first = this->PlayHandle("Long", "Voice");
    ASSERT_NE(first, nullptr);
    platform::AudioSource* firstSource = first->elements.Get();
    this->Frames(1);
    auto second = this->PlayHandle("Short", "Voice");
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(first->IsAborted());
    EXPECT_EQ(TypeParam::Manager::Instance()->Speakers().at("Voice"), second);
    // The first source comes back one frame after the abort, when the speaker already belongs to
    // the second sound. That release may clear the entry only if it still holds the sound being
    // released.
    this->Frames(1);
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{firstSource});
    EXPECT_EQ(TypeParam::Manager::Instance()->Speakers().at("Voice"), second)
        << "a late release keeps the new one";
    // The short sound has now had six frames, 0.3 s, and ended by itself.
    this->Frames(5);
    const auto& speakers = TypeParam::Manager::Instance()->Speakers();
    // The name stays in the map with a null handle, so a reader must check the value and not just
    // whether the key is there.
    ASSERT_TRUE(speakers.contains("Voice"));
    EXPECT_EQ(speakers.at("Voice"), nullptr);
    EXPECT_EQ(this->Idle("AudioPool").size(), 2u);
}

TYPED_TEST(SoundHandlesTest, SpeakersAreIndependentAndSoundsWithoutOneAbortNothing) {
    auto a = this->PlayHandle("Long", "A");
    auto b = this->PlayHandle("Long", "B");
    auto free1 = this->PlayHandle("Long");
    auto free2 = this->PlayHandle("Long");
    for (const auto& h : {a, b, free1, free2}) {
        ASSERT_NE(h, nullptr);
        EXPECT_FALSE(h->IsAborted());
    }
    // An empty speaker name is not entered in the map. If it were, each sound without a speaker
    // would abort the one before it.
    EXPECT_FALSE(TypeParam::Manager::Instance()->Speakers().contains(""));
}

TEST_F(AudioPlayerTest, APausedPlayerThatIsAbortedReleasesAtItsNextFrame) {
    auto handle = this->PlayHandle("Long");
    platform::AudioSource* s = handle->elements.Get();
    handle->Pause();
    EXPECT_TRUE(s->IsPaused());
    // 20 frames are 1 s, well over the 0.4 s clip, so time spent paused doesn't count towards its
    // end.
    this->Frames(20);
    EXPECT_TRUE(this->Idle("AudioPool").empty()) << "a paused player waits";
    handle->Resume();
    EXPECT_TRUE(s->IsPlaying());
    // Paused again before the abort, so the release below happens without a Resume.
    handle->Pause();
    handle->Abort();
    this->Frames(1);
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{s});
}

TEST_F(SoundContainerTest, APausedSoundContainerThatIsAbortedWaitsForResume) {
    auto handle = this->PlayHandle("Long");
    platform::AudioSource* s = handle->elements.Get();
    handle->Pause();
    handle->Abort();
    // The same steps as for AudioPlayer above, with the opposite result: the abort stays pending
    // while paused, and the source is held until Resume.
    this->Frames(20);
    EXPECT_TRUE(this->Idle("AudioPool").empty());
    EXPECT_TRUE(s->IsPaused());
    handle->Resume();
    this->Frames(1);
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{s});
}

}  // namespace
}  // namespace audio_pools_test
