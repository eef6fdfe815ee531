// Pooled effects: copies taken from and returned to the pool, the order they are reused in,
// following an object, and what pausing, aborting and destroying do to a playing effect.

#include <memory>
#include <string>
#include <vector>

#include "fx_fixture.h"
#include "param_names.h"
#include "platform/authoring/resources.h"
#include "platform/core/log.h"
#include "platform/core/quaternion.h"

namespace fx_test {
namespace {

using Orvelle::Tools::FxPlayer;
using Orvelle::Tools::PooledFxManager;
using platform::ParticleSystem;
using platform::SceneObject;
using platform::Vector3;

// Live particles per system in the player's order, root first. A handle whose system was destroyed
// counts as 0, so the result has one entry per element even after a copy is gone.
std::vector<size_t> Counts(const FxPlayer& player) {
    std::vector<size_t> counts;
    for (const auto& system : player.elements)
        counts.push_back(system.IsNull() ? 0 : system->ParticleCount());
    return counts;
}

TEST_F(FxTest, OverlappingPlaysTakeTwoCopiesAndTheLastReturnedIsTakenFirst) {
    const auto first = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    Frames(2);
    // Two frames after the first, whose copy is still playing and so not in the pool: this play
    // has to make a copy of its own. The gap also makes the two end at different times, which
    // fixes the order of their return.
    const auto second = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    ASSERT_TRUE(first && second);
    SceneObject* a = &RootOf(*first);
    SceneObject* b = &RootOf(*second);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->Name(), "Burst");
    EXPECT_EQ(a->Parent(), &Manager().GetSceneObject());
    ASSERT_EQ(first->elements.size(), 2u);  // root first, then the system below it
    EXPECT_EQ(first->elements[1]->GetSceneObject().Name(), "Sparks");
    EXPECT_TRUE(Idle("Burst").empty());

    // The first has now had 2 + 6 = 8 frames of 1/16 s, its whole 0.5 s, while the second has had
    // 6, or 0.375 s. So `a` is idle alone here, and `b` joins it two frames later.
    Frames(6);  // the first has run its half second
    EXPECT_EQ(Idle("Burst"), std::vector<SceneObject*>{a});
    // Back in the pool, the copy stays active; its particles finish their lives.
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(first->elements[0]->IsEmitting());
    EXPECT_GT(first->elements[0]->ParticleCount(), 0u);
    Frames(2);
    EXPECT_EQ(Idle("Burst"), (std::vector<SceneObject*>{a, b}));

    const auto third = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    const auto fourth = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    // The pool is a stack: with {a, b} idle, the copy at the back goes out first, so `b` is taken
    // before `a`.
    EXPECT_EQ(&RootOf(*third), b);
    EXPECT_EQ(&RootOf(*fourth), a);
    EXPECT_EQ(Manager().GetSceneObject().ChildCount(), 2u);  // no copy made
    // Restarted: the old particles cleared, every system emitting from its start.
    Frames(1);
    // One frame in, the counts are the bursts alone, 4 and 2: at 8 a second the root's steady rate
    // has earned only half a particle in 1/16 s. Particles left from the earlier play would push
    // the counts higher.
    EXPECT_EQ(Counts(*fourth), (std::vector<size_t>{4, 2}));
}

TEST_F(FxTest, ALoopingEffectIsEndlessAndReturnsItsCopyOnlyOnceAborted) {
    Add("fountain", fountain_.get());
    Add("burst", burst_.get());
    controller->Play(std::string("fountain"));
    controller->Play(std::string("burst"));
    Frames(4);
    // A lifetime of -1 stands for endless. A finite effect reports the time it has left, here 0.5
    // - 4/16 = 0.25 s, and 0 once it is over.
    EXPECT_EQ(controller->GetLifetime("fountain"), -1.0f);
    EXPECT_FLOAT_EQ(controller->GetLifetime("burst"), 0.5f - 4 * kStep);
    Frames(60);
    EXPECT_EQ(controller->GetLifetime("burst"), 0.0f);
    EXPECT_EQ(Idle("Burst").size(), 1u);
    EXPECT_TRUE(Idle("Fountain").empty());
    EXPECT_EQ(controller->GetLifetime("fountain"), -1.0f);

    controller->Abort(std::string("fountain"));
    // Abort does not hand the copy back by itself; the player ends in the next frame, so the pool
    // is read after one.
    Frames(1);
    EXPECT_EQ(controller->GetLifetime("fountain"), 0.0f);
    ASSERT_EQ(Idle("Fountain").size(), 1u);
}

// One way of following, with the place and rotation it must lead to. The expected position is the
// same for the root and for the system below it.
struct FollowCase {
    std::string name;
    Orvelle::Tools::FxPlayer::FollowMode follow;
    Vector3 afterTheMove;  // where every system stands once the ghost moved to (5, -3, 0) and turned
    bool turned;           // whether the systems took the ghost's rotation
};

class Following : public FxTest, public ::testing::WithParamInterface<FollowCase> {};

TEST_P(Following, EverySystemOfTheEffectFollowsTheObjectAsAsked) {
    ghost->GetTransform().SetPosition({2, 0, 0});
    Add("star", burst_.get(), GetParam().follow, {0, 1, 0});
    controller->Play(std::string("star"));
    // No manager existed before this play, so the first child under it is the copy just made.
    SceneObject& copy = Manager().GetSceneObject().Child(0);
    std::vector<platform::Transform*> systems{&copy.GetTransform(), &copy.Child(0).GetTransform()};
    for (platform::Transform* t : systems)
        EXPECT_EQ(t->Position(), Vector3(2, 1, 0)) << t->GetSceneObject().Name();

    const platform::Quaternion turn = platform::Quaternion::Euler({0, 0, 90});
    ghost->GetTransform().SetPosition({5, -3, 0});
    ghost->GetTransform().SetRotation(turn);
    Frames(3);
    for (platform::Transform* t : systems) {
        SCOPED_TRACE(t->GetSceneObject().Name());
        const Vector3 at = t->Position();
        // The offset is added in world axes and does not turn with the ghost: following by both
        // gives (5, -3, 0) + (0, 1, 0) = (5, -2, 0). An offset turned by the 90 degrees would land
        // on (4, -3, 0).
        EXPECT_NEAR(at.x, GetParam().afterTheMove.x, 1e-5);
        EXPECT_NEAR(at.y, GetParam().afterTheMove.y, 1e-5);
        const platform::Quaternion expected = GetParam().turned ? turn : platform::Quaternion::Identity();
        EXPECT_NEAR(platform::Quaternion::Angle(t->Rotation(), expected), 0.0f, 0.01f);
    }
}

// Test names in gtest may hold only letters and digits, so the spaced case names go through
// CamelCase first.
INSTANTIATE_TEST_SUITE_P(
    Modes, Following,
    ::testing::Values(FollowCase{"not at all", FxPlayer::FollowMode::None, {2, 1, 0}, false},
                      FollowCase{"by position", FxPlayer::FollowMode::Position, {5, -2, 0}, false},
                      FollowCase{"by rotation", FxPlayer::FollowMode::Rotation, {2, 1, 0}, true},
                      FollowCase{"by both", FxPlayer::FollowMode::All, {5, -2, 0}, true}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(FxTest, AbortingAPausedEffectClearsItsParticlesAndARunningOneLetsThemFinish) {
    Add("star", burst_.get());
    controller->Play(std::string("star"));
    Frames(2);
    SceneObject& copy = Manager().GetSceneObject().Child(0);
    auto* root = copy.GetComponent<ParticleSystem>();
    auto* sparks = copy.Child(0).GetComponent<ParticleSystem>();
    // 4 from the burst plus 8 a second over 2/16 s, which is 1 more.
    EXPECT_EQ(root->ParticleCount(), 5u);

    controller->Pause();
    Frames(3);
    EXPECT_TRUE(root->IsPaused() && sparks->IsPaused());
    EXPECT_EQ(root->ParticleCount(), 5u);
    controller->Resume();
    Frames(1);
    EXPECT_TRUE(root->IsPlaying() && sparks->IsPlaying());
    // Two frames before the pause and one after it make 3/16 s; the three paused frames add
    // nothing. The step is a power of two, so the sum is exact and can be compared with EXPECT_EQ.
    EXPECT_EQ(root->Time(), 3 * kStep);  // the half second runs on where it stood

    // Particles of a paused system would stay frozen in an idle copy, so this abort has to empty
    // both systems. The abort further down hits a running effect, where emission stops but the 5
    // and 2 particles live on.
    controller->Pause();
    controller->Abort();
    Frames(1);
    EXPECT_EQ(root->ParticleCount() + sparks->ParticleCount(), 0u);
    EXPECT_EQ(Idle("Burst").size(), 1u);

    controller->Play(std::string("star"));  // the same copy, restarted
    // The copy went back to the pool while paused, so playing it again must lift the pause as
    // well, and does so before a frame has run.
    EXPECT_FALSE(root->IsPaused());
    Frames(2);
    controller->Abort();
    Frames(1);
    EXPECT_EQ(Idle("Burst").size(), 1u);
    EXPECT_FALSE(root->IsEmitting() || sparks->IsEmitting());
    EXPECT_EQ(root->ParticleCount(), 5u);
    EXPECT_EQ(sparks->ParticleCount(), 2u);
    Frames(16);  // a particle lives a second at most
    EXPECT_FALSE(root->IsAlive());
}

TEST_F(FxTest, AnEffectWhoseObjectIsDestroyedStaysWhereItWasAndEnds) {
    SceneObject& lamp = SceneObject::Create("Lamp");
    lamp.GetTransform().SetPosition({1, 1, 0});
    // The position given is a world one. The player keeps its distance from the lamp at the start,
    // (1, 2, 0) - (1, 1, 0) = (0, 1, 0), so the lamp at (3, 1, 0) puts the effect at (3, 2, 0).
    const auto player = PooledFxManager::PlayFX(burst_.get(), {1, 2, 0}, &lamp, FollowMode::Position);
    lamp.GetTransform().SetPosition({3, 1, 0});
    Frames(1);
    EXPECT_EQ(RootOf(*player).GetTransform().Position(), Vector3(3, 2, 0));
    platform::Destroy(&lamp);
    Frames(3);
    EXPECT_TRUE(player->toFollow.IsNull());
    EXPECT_EQ(RootOf(*player).GetTransform().Position(), Vector3(3, 2, 0));
    // 1 + 3 + 4 frames complete the 0.5 s: losing the object neither shortens nor prolongs the
    // effect.
    Frames(4);
    EXPECT_EQ(Idle("Burst").size(), 1u);
}

TEST_F(FxTest, CopiesDestroyedWhilePlayingAreLeftOutOfThePool) {
    const auto lost = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    const auto kept = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    SceneObject* keptCopy = &RootOf(*kept);
    platform::DestroyImmediate(&RootOf(*lost));
    Frames(8);  // both run out; the lost one gives back nothing but dead handles
    // The list still holds two entries, one of them made of dead handles. PlayFX passes over that
    // entry instead of handing it out, so the second play below makes a new copy and leaves the
    // list empty.
    ASSERT_EQ(Idle("Burst").size(), 2u);
    const auto again = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    EXPECT_EQ(&RootOf(*again), keptCopy);
    const auto fresh = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    EXPECT_NE(&RootOf(*fresh), keptCopy);
    EXPECT_TRUE(Idle("Burst").empty());

    // The manager goes (with its scene, say) and its copies with it: the players end quietly, and
    // the next effect finds a new manager.
    const platform::Ref<PooledFxManager> old(&Manager());
    // Two effects are still playing at this point. The 8 frames carry them past their half second,
    // so their players have to end with neither copies nor a pool to return them to.
    platform::Destroy(&Manager().GetSceneObject());
    Frames(8);
    EXPECT_TRUE(old.IsNull());
    const auto afterwards = PooledFxManager::PlayFX(burst_.get(), {}, nullptr, FollowMode::None);
    ASSERT_NE(afterwards, nullptr);
    EXPECT_EQ(RootOf(*afterwards).Parent(), &Manager().GetSceneObject());
}

TEST_F(FxTest, NothingIsPlayedWithoutATemplateOrWithoutParticleSystems) {
    EXPECT_EQ(PooledFxManager::PlayFX(nullptr, {}, nullptr, FollowMode::None), nullptr);
    Add("empty", nullptr);
    controller->Play(std::string("empty"));
    EXPECT_EQ(controller->GetLifetime("empty"), 0.0f);
    // A missing template is turned down before a manager is created. The search goes by type so
    // that the check does not pass through Instance().
    EXPECT_EQ(platform::FindObjectOfType<PooledFxManager>(), nullptr);

    platform::ObjectTemplate bare(SceneObject::CreateDetached("Bare"));
    bare.SetName("Bare");
    const platform::log::Capture log;
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(PooledFxManager::PlayFX(&bare, {}, nullptr, FollowMode::None), nullptr);
    Frames(1);
    // Each attempt logs a line of its own, and neither leaves a child under the manager. Unlike
    // the null template, a template without systems gets far enough for a manager to exist.
    EXPECT_EQ(log.Lines().size(), 2u);
    EXPECT_TRUE(log.Contains("'Bare' carries no ParticleSystem"));
    EXPECT_EQ(Manager().GetSceneObject().ChildCount(), 0u);
}

TEST_F(FxTest, TheShippedStarBurstPlaysFromItsPool) {
    platform::Resources::SetContentRoot(GLOAMWARD_CONTENT_DIR);
    auto* star = platform::Resources::Load<platform::ObjectTemplate>("Effects/StarBurst");
    ASSERT_NE(star, nullptr);
    Add("won", star, FollowMode::Position, {0, 0.5f, 0});
    controller->Play(std::string("won"));
    Frames(1);
    SceneObject& copy = Manager().GetSceneObject().Child(0);
    const auto* burst = copy.GetComponent<ParticleSystem>();
    ASSERT_NE(burst, nullptr);
    ASSERT_NE(burst->sprite.Get(), nullptr);
    EXPECT_GT(burst->ParticleCount(), 10u);
    EXPECT_GT(copy.Child(0).GetComponent<ParticleSystem>()->ParticleCount(), 0u);
    // 17 frames in all, a little over 1 s: by then the effect is over and its copy is idle.
    // Another 16 are given for the last particles to die.
    Frames(16);
    EXPECT_EQ(controller->GetLifetime("won"), 0.0f);
    EXPECT_EQ(Idle("StarBurst").size(), 1u);
    Frames(16);
    EXPECT_FALSE(burst->IsAlive());
    platform::Resources::Clear();
}

}  // namespace
}  // namespace fx_test
