// The pools as both managers keep them: made on first use, last in first out, sources given back
// to the pool of their template's name, the three source-returning sounds and their fallbacks.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/find_objects.h"
#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

// Runs each typed test below against both managers, so a change to one that its twin doesn't share
// shows up here.
template <class F>
class SourcePoolsTest : public PoolsTest<F> {};
TYPED_TEST_SUITE(SourcePoolsTest, Families);

TYPED_TEST(SourcePoolsTest, FirstSoundMakesTheManagerWhichPreloadsOneSourcePerTemplate) {
    using M = typename TypeParam::Manager;
    // The arguments are the clip, position, pitch, stop condition, loop flag, stopped callback,
    // parent and pool name. This call comes before Instance on purpose, as the sound itself has to
    // bring the manager into being.
    platform::AudioSource* s = M::PlaySound(&this->Clip("Beep", 0.2), {}, 1.0f, {}, false, {}, nullptr, "");
    ASSERT_NE(s, nullptr);
    M* manager = M::Instance();
    EXPECT_EQ(manager->GetSceneObject().Name(), "[SINGLETON]" + std::string(manager->TypeName()));
    EXPECT_EQ(&s->GetSceneObject(), &manager->GetSceneObject().Child(0))
        << "the preloaded default copy is used";
    EXPECT_EQ(s->GetSceneObject().Name(), "AudioPool");
    // The default pool's only copy is now playing, while the copies of the other two templates
    // still wait.
    EXPECT_TRUE(this->Idle("AudioPool").empty());
    EXPECT_EQ(this->Idle("Effects").size(), 1u);
    EXPECT_EQ(this->Idle("Music").size(), 1u);
    // One copy for each of the three templates. A source that plays without a parent stays under
    // the manager, so the count includes the one in use.
    EXPECT_EQ(manager->GetSceneObject().ChildCount(), 3u);
    EXPECT_TRUE(s->GetSceneObject().ActiveSelf());
}

// Other is whichever family the test is not running for, so the pair is tried both ways round.
TYPED_TEST(SourcePoolsTest, TheTwinsKeepSeparatePools) {
    using Other = std::conditional_t<std::is_same_v<TypeParam, PlayFamily>, SoundFamily, PlayFamily>;
    auto& clip = this->Clip("Beep", 0.2);
    platform::AudioSource* mine = TypeParam::Manager::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, "");
    platform::AudioSource* theirs = Other::Manager::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, "");
    ASSERT_NE(mine, nullptr);
    ASSERT_NE(theirs, nullptr);
    EXPECT_NE(mine, theirs);
    // Different roots show that the two managers live on separate objects, and not just that two
    // sources were handed out.
    EXPECT_NE(&mine->GetSceneObject().Parent()->Root(), &theirs->GetSceneObject().Parent()->Root());
    // 0.4 s, past the 0.2 s clip, so both sources have gone back, each to its own manager's pool.
    this->Frames(8);
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{mine});
    EXPECT_EQ(Other::Manager::Instance()->Pool().at("AudioPool").back().Get(), theirs);
}

TYPED_TEST(SourcePoolsTest, OverlappingSoundsUseTwoSourcesAndTheLastReturnedIsReusedFirst) {
    using M = typename TypeParam::Manager;
    auto& longer = this->Clip("Long", 0.4);
    auto& shorter = this->Clip("Short", 0.2);
    // This takes the preloaded copy. The next sound finds the pool empty and gets a new copy.
    platform::AudioSource* a = M::PlaySound(&longer, {}, 1.0f, {}, false, {}, nullptr, "");
    platform::AudioSource* b = M::PlaySound(&shorter, {}, 1.0f, {}, false, {}, nullptr, "");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(b->GetSceneObject().Name(), "AudioPool") << "a new copy is named like its template";
    // 0.6 s, enough for both clips to end, the shorter first.
    this->Frames(12);
    // The shorter one came back first, so the longer one is on top.
    EXPECT_EQ(this->Idle("AudioPool"), (std::vector<platform::AudioSource*>{b, a}));
    EXPECT_FALSE(a->GetSceneObject().ActiveSelf());
    EXPECT_EQ(a->GetSceneObject().Parent(), &M::Instance()->GetSceneObject());
    // The pool works as a stack: with b below a, a is handed out first and b next.
    EXPECT_EQ(M::PlaySound(&shorter, {}, 1.0f, {}, false, {}, nullptr, ""), a);
    EXPECT_EQ(M::PlaySound(&shorter, {}, 1.0f, {}, false, {}, nullptr, ""), b);
    // Three preloaded copies and the one made for the overlap.
    EXPECT_EQ(M::Instance()->GetSceneObject().ChildCount(), 4u) << "no copy beyond the two";
}

TYPED_TEST(SourcePoolsTest, AOneOffSoundComesBackAfterItsClipAndThenReportsTheClip) {
    using M = typename TypeParam::Manager;
    auto& clip = this->Clip("Beep", 0.2);
    std::vector<int> stopped;
    // The callback receives the clip's instance number once the source is back, not the source
    // itself.
    platform::AudioSource* s = M::PlaySound(
        &clip, {1, 2, 3}, 1.5f, {}, false, [&](int number) { stopped.push_back(number); }, nullptr, "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Clip(), &clip);
    EXPECT_EQ(s->pitch, 1.5f);
    EXPECT_EQ(s->GetSceneObject().GetTransform().Position(), (platform::Vector3{1, 2, 3}));
    // 0.1 s in, half of the clip, so nothing may have been returned or reported yet.
    this->Frames(2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_TRUE(this->Idle("AudioPool").empty());
    EXPECT_TRUE(stopped.empty());
    this->Frames(4);  // 0.3 s in: past the clip's 0.2 s, whatever its pitch
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{s});
    EXPECT_EQ(stopped, std::vector<int>{clip.InstanceNumber()});
}

TYPED_TEST(SourcePoolsTest, ALoopingSoundComesBackOnlyWhenItsConditionHolds) {
    using M = typename TypeParam::Manager;
    auto& clip = this->Clip("Beep", 0.1);
    // Loops, and has no condition that could end it.
    platform::AudioSource* endless = M::PlaySound(&clip, {}, 1.0f, {}, true, {}, nullptr, "Music");
    bool stop = false;
    int asked = 0;
    platform::AudioSource* held = M::PlaySound(
        &clip, {}, 1.0f,
        [&](platform::AudioSource& s) {
            // The loop flag must already be set on the source when the condition is asked.
            EXPECT_TRUE(s.loop);
            ++asked;
            return stop;
        },
        true, {}, nullptr, "Effects");
    ASSERT_NE(endless, nullptr);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(endless->GetSceneObject().Name(), "Music");
    // 1 s is ten lengths of the clip. The condition has been asked again and again meanwhile, and
    // its false answer keeps the source out.
    this->Frames(20);
    EXPECT_TRUE(endless->IsPlaying());
    EXPECT_TRUE(held->IsPlaying());
    EXPECT_GT(asked, 10);
    stop = true;
    // The condition is read again on the next frame, so one frame is enough to end the loop.
    this->Frames(1);
    EXPECT_EQ(this->Idle("Effects"), std::vector<platform::AudioSource*>{held});
    this->Frames(100);
    EXPECT_TRUE(this->Idle("Music").empty()) << "without a condition a loop never comes back";
}

TYPED_TEST(SourcePoolsTest, AOneOffSoundWithAConditionEndsWithItsClipOrEarlier) {
    using M = typename TypeParam::Manager;
    auto& clip = this->Clip("Beep", 1.0);
    bool stop = false;
    // Two sounds of the same clip in different pools: one condition turns true early, the other
    // stays false to the end. The pool a source returns to tells which sound ended.
    platform::AudioSource* cut = M::PlaySound(
        &clip, {}, 1.0f, [&](platform::AudioSource&) { return stop; }, false, {}, nullptr, "Effects");
    platform::AudioSource* full = M::PlaySound(
        &clip, {}, 1.0f, [](platform::AudioSource&) { return false; }, false, {}, nullptr, "Music");
    // 0.2 s of a 1 s clip. A condition that answers false must not end the sound.
    this->Frames(4);
    EXPECT_TRUE(this->Idle("Effects").empty()) << "not cut after one frame";
    stop = true;
    this->Frames(1);
    EXPECT_EQ(this->Idle("Effects"), std::vector<platform::AudioSource*>{cut});
    EXPECT_TRUE(this->Idle("Music").empty());
    // 25 frames in total, 1.25 s. Without looping, the end of the clip releases the source even
    // though its condition still says false.
    this->Frames(20);
    EXPECT_EQ(this->Idle("Music"), std::vector<platform::AudioSource*>{full});
}

TYPED_TEST(SourcePoolsTest, ANamedPoolIsUsedWhenItExistsAndTheDefaultOtherwise) {
    using M = typename TypeParam::Manager;
    auto& clip = this->Clip("Beep", 0.1);
    struct Case {
        std::string pool;
        std::string used;
    };
    // An unknown name and an empty one both lead to the default pool, so a wrong pool name still
    // makes a sound.
    for (const Case& c : {Case{"Music", "Music"}, Case{"NoSuchPool", "AudioPool"}, Case{"", "AudioPool"}}) {
        platform::AudioSource* s = M::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, c.pool);
        ASSERT_NE(s, nullptr) << c.pool;
        EXPECT_EQ(s->GetSceneObject().Name(), c.used) << c.pool;
        // 0.2 s, twice the clip, so the source is back before the next case starts and the two
        // default cases don't overlap.
        this->Frames(4);
        EXPECT_EQ(this->Idle(c.used).back(), s) << c.pool;
    }
}

TYPED_TEST(SourcePoolsTest, BankSoundsChooseThePickedSourceThenTheBanksDefaultThenTheDefault) {
    using M = typename TypeParam::Manager;
    const auto play = this->Pick("Long");
    ASSERT_EQ(play.index, 1);
    const auto music = this->Source("Music");
    ASSERT_EQ(music.index, 1);
    // An empty pick, which is not the same as a null pointer to one: the empty pick falls back to
    // a default source, while a null pointer plays nothing.
    const typename TypeParam::SourcePick none;

    platform::AudioSource* picked = M::PlaySound(&play, &music, {}, 1.0f, {}, false, {}, nullptr);
    ASSERT_NE(picked, nullptr);
    EXPECT_EQ(picked->GetSceneObject().Name(), "Music");
    EXPECT_EQ(picked->Clip(), this->bank_->audioClips[1].Get());

    // Played before the bank is given a default of its own, so the manager's default source is
    // what remains.
    platform::AudioSource* plain = M::PlaySound(&play, &none, {}, 1.0f, {}, false, {}, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->GetSceneObject().Name(), "AudioPool");

    // The same call as before, now with a default set in the bank, which goes ahead of the
    // manager's.
    this->bank_->defaultPrefab = this->Source("Effects");
    platform::AudioSource* fallback = M::PlaySound(&play, &none, {}, 1.0f, {}, false, {}, nullptr);
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->GetSceneObject().Name(), "Effects");

    // The clip-level bank form: the picked source, or the default one.
    platform::AudioSource* byClip =
        M::PlaySound(this->bank_->audioClips[0].Get(), &music, {}, 1.0f, {}, false, {}, nullptr);
    ASSERT_NE(byClip, nullptr);
    EXPECT_EQ(byClip->GetSceneObject().Name(), "Music");
    // No frame has run, so the first Music source is still out and this sound needed a second
    // copy.
    EXPECT_NE(byClip, picked);
}

TYPED_TEST(SourcePoolsTest, MissingClipsPicksAndBanksPlayNothingAndTakeNoSource) {
    using M = typename TypeParam::Manager;
    const auto good = this->Pick("Short");
    // A name the bank doesn't hold gives a pick with index -1, while noBank below is a pick that
    // was not filled in at all. Both have to be refused.
    const auto unnamed = this->Pick("NoSuchClip");
    EXPECT_EQ(unnamed.index, -1);
    const typename TypeParam::ClipPick noBank;
    const typename TypeParam::SourcePick none;
    auto& clip = this->Clip("Beep", 0.1);

    // The casts choose the overload, since a bare nullptr could stand for a clip or for a pick.
    EXPECT_EQ(
        M::PlaySound(static_cast<platform::AudioClip*>(nullptr), &none, {}, 1.0f, {}, false, {}, nullptr),
        nullptr);
    EXPECT_EQ(M::PlaySound(&clip, static_cast<const typename TypeParam::SourcePick*>(nullptr), {}, 1.0f, {},
                           false, {}, nullptr),
              nullptr);
    EXPECT_EQ(M::PlaySound(nullptr, {}, 1.0f, {}, false, {}, nullptr, "Music"), nullptr);
    for (const auto* play : {&unnamed, &noBank}) {
        EXPECT_EQ(M::PlaySound(play, &none, {}, 1.0f, {}, false, {}, nullptr), nullptr);
        // The form that returns a handle answers null too, so callers must check it before use.
        EXPECT_EQ(M::PlaySound(play, &none, {}, 1.0f, false, nullptr, "S"), nullptr);
    }
    EXPECT_EQ(M::PlaySound(&good, static_cast<const typename TypeParam::SourcePick*>(nullptr), {}, 1.0f, {},
                           false, {}, nullptr),
              nullptr);
    EXPECT_EQ(M::PlaySound(&good, nullptr, {}, 1.0f, false, nullptr, "S"), nullptr);
    // The refusals come before a source is taken: the default copy is still idle, and no further
    // copy has been made under the manager.
    EXPECT_EQ(this->Idle("AudioPool").size(), 1u);
    EXPECT_EQ(M::Instance()->GetSceneObject().ChildCount(), 3u);
}

TYPED_TEST(SourcePoolsTest, AnAttachedSoundSitsAtItsOffsetUnderTheParent) {
    using M = typename TypeParam::Manager;
    auto& holder = platform::SceneObject::Create("Holder");
    holder.GetTransform().SetPosition({10, 0, 0});
    platform::AudioSource* s =
        M::PlaySound(&this->Clip("Beep", 0.1), {0, 1, 0}, 1.0f, {}, false, {}, &holder.GetTransform(), "");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetSceneObject().Parent(), &holder);
    EXPECT_EQ(s->GetSceneObject().GetTransform().Position(), (platform::Vector3{10, 1, 0}));
    this->Frames(4);
    // On its return the source moves back under the manager, so it no longer depends on the life
    // of its holder.
    EXPECT_EQ(s->GetSceneObject().Parent(), &M::Instance()->GetSceneObject());
}

TYPED_TEST(SourcePoolsTest, ASourceDestroyedWhilePlayingIsNotGivenBack) {
    using M = typename TypeParam::Manager;
    auto& holder = platform::SceneObject::Create("Holder");
    std::vector<int> stopped;
    platform::AudioSource* s = M::PlaySound(
        &this->Clip("Beep", 0.1), {}, 1.0f, {}, false, [&](int n) { stopped.push_back(n); },
        &holder.GetTransform(), "");
    ASSERT_NE(s, nullptr);
    // The source is a child of the holder and goes with it, in the middle of its sound.
    platform::Destroy(&holder);
    // 0.3 s, well past the 0.1 s clip, so a return or a callback would have happened by now.
    this->Frames(6);
    EXPECT_TRUE(this->Idle("AudioPool").empty());
    EXPECT_TRUE(stopped.empty());
    // The default pool lost its only copy, so this sound has to get a new one and must not be
    // handed the destroyed source.
    EXPECT_NE(M::PlaySound(&this->Clip("Beep", 0.1), {}, 1.0f, {}, false, {}, nullptr, ""), nullptr);
}

}  // namespace
}  // namespace audio_pools_test
