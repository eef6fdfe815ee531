// Game code called from the pools' walks (release callbacks, release conditions, stop callbacks,
// aborted speakers) destroying its own sound, the manager or the next sound breaks nothing.

#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "pools_fixture.h"

namespace audio_pools_test {
namespace {

template <class F>
class PoolWalksTest : public PoolsTest<F> {};
TYPED_TEST_SUITE(PoolWalksTest, Families);

TYPED_TEST(PoolWalksTest, AReleaseCallbackThatDestroysTheManagerOrTheNextSound) {
    using M = typename TypeParam::Manager;
    auto first = this->PlayHandle("Short");
    auto second = this->PlayHandle("Short", "Voice");
    auto third = this->PlayHandle("Short");
    ASSERT_TRUE(first && second && third);
    int after = 0;
    // The first sound's callback destroys the next sound's source; the second's destroys the
    // manager, whose pool callbacks on the third then find no target.
    TypeParam::OnRelease(*first, [&] { platform::DestroyImmediate(&second->elements->GetSceneObject()); });
    TypeParam::OnRelease(*second, [&] { platform::DestroyImmediate(&M::Instance()->GetSceneObject()); });
    TypeParam::OnRelease(*third, [&] { ++after; });
    this->Frames(8);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(first->elements.IsNull()) << "it went with the manager";
    // The next sound makes a new manager with fresh pools.
    EXPECT_NE(this->PlayHandle("Short"), nullptr);
    EXPECT_EQ(this->Idle("Effects").size(), 1u);
}

TYPED_TEST(PoolWalksTest, AReleaseConditionThatDestroysItsOwnSource) {
    using M = typename TypeParam::Manager;
    int stops = 0;
    auto& clip = this->Clip("Beep", 0.1);
    platform::AudioSource* s = M::PlaySound(
        &clip, {}, 1.0f,
        [](platform::AudioSource& self) {
            platform::DestroyImmediate(&self.GetSceneObject());
            return false;
        },
        true, [&](int) { ++stops; }, nullptr, "");
    ASSERT_NE(s, nullptr);
    this->Frames(5);
    EXPECT_EQ(stops, 0);
    EXPECT_TRUE(this->Idle("AudioPool").empty());
}

TYPED_TEST(PoolWalksTest, StopCallbacksThatDestroyTheManagerOrPlayAgain) {
    using M = typename TypeParam::Manager;
    auto& clip = this->Clip("Beep", 0.1);
    platform::AudioSource* again = nullptr;
    M::PlaySound(
        &clip, {}, 1.0f, {}, false,
        [&](int) { again = M::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, ""); }, nullptr, "");
    M::PlaySound(
        &clip, {}, 1.0f, {}, false,
        [&](int) { platform::DestroyImmediate(&M::Instance()->GetSceneObject()); }, nullptr, "Music");
    M::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, "Effects");
    this->Frames(5);
    ASSERT_NE(again, nullptr);
    this->Frames(5);  // `again` went with its manager: its routine ends quietly
    EXPECT_TRUE(M::PlaySound(&clip, {}, 1.0f, {}, false, {}, nullptr, "") != nullptr);
}

TYPED_TEST(PoolWalksTest, ASoundThatOutlivesItsManagerGoesWithIt) {
    using M = typename TypeParam::Manager;
    auto& holder = platform::SceneObject::Create("Holder");
    platform::AudioSource* s =
        M::PlaySound(&this->Clip("Beep", 0.1), {}, 1.0f, {}, false, {}, &holder.GetTransform(), "");
    ASSERT_NE(s, nullptr);
    const platform::Ref<platform::AudioSource> held(s);
    platform::DestroyImmediate(&M::Instance()->GetSceneObject());
    this->Frames(5);
    EXPECT_TRUE(held.IsNull()) << "no pool is left to take it back";
    EXPECT_EQ(holder.ChildCount(), 0u);
}

TYPED_TEST(PoolWalksTest, ASpeakerWhoseOldSoundWasDestroyed) {
    auto first = this->PlayHandle("Long", "Voice");
    ASSERT_NE(first, nullptr);
    platform::DestroyImmediate(&first->elements->GetSceneObject());
    auto second = this->PlayHandle("Short", "Voice");
    ASSERT_NE(second, nullptr);
    this->Frames(8);
    EXPECT_EQ(TypeParam::Manager::Instance()->Speakers().at("Voice"), nullptr);
    EXPECT_EQ(this->Idle("AudioPool"), std::vector<platform::AudioSource*>{second->elements.Get()});
}

}  // namespace
}  // namespace audio_pools_test
