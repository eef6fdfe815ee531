/*
 * Checks the players that move an object along a clip's curves, in several spaces and loop modes,
 * through time scaling, pause, abort and the loss of the target or the clip. A container joins a
 * clip to a target and makes a player, which the routine host shares and polls once a frame. A
 * poll samples the curves at the time so far and then adds the frame, so the first frame shows
 * time 0 and a clip that ends stops one frame short of its last value. The tests keep the returned
 * pointer and read a use count of 1 as release.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "catalogue_fixture.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "play/animation_minified.h"
#include "world_test.h"

namespace {

using Orvelle::Tools::AnimationClipMinified;
using Orvelle::Tools::AnimationMinifiedContainer;
using Orvelle::Tools::AnimationMinifiedController;
using Orvelle::Tools::AnimationMinifiedPlayer;
using platform::SceneObject;
using platform::Vector3;
using Loop = AnimationClipMinified::ELoop;
using Space = AnimationClipMinified::ESpace;

// A curve that is `to` * t on every axis (straight lines from 0 at time 0 to `to` at time 1).
Orvelle::Tools::Property::AnimationCurveV3 Line(Vector3 to) {
    Orvelle::Tools::Property::AnimationCurveV3 curve;
    const float ends[3] = {to.x, to.y, to.z};
    platform::AnimationCurve* axes[3] = {&curve.x(), &curve.y(), &curve.z()};
    for (int i = 0; i < 3; ++i) {
        // Any key the curve started with would bend the line.
        axes[i]->ClearKeys();
        // The last two numbers are the tangents. Both equal the slope of the segment, (ends[i] -
        // 0) / 1, which makes the cubic between the two keys a straight line.
        axes[i]->AddKey({0.0f, 0.0f, ends[i], ends[i]});
        axes[i]->AddKey({1.0f, ends[i], ends[i], ends[i]});
    }
    return curve;
}

void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Frames of 0.25 s; the target "lid" sits at local (2, 0, 0) under "box", which stands at
// (10, 0, 0) with scale 2.
class MinifiedTest : public test::WorldTest {
  protected:
    MinifiedTest() {
        platform::Engine::Get().Clock().SetFixedStep(0.25f);
        Frames(1);  // the frame time is the last frame's: one of the new step from now on
        box.GetTransform().SetPosition({10.0f, 0.0f, 0.0f});
        box.GetTransform().SetLocalScale({2.0f, 2.0f, 2.0f});
        lid.SetParent(&box, false);
        // The lid's world x is 10 + 2 * 2 = 14. Its local scale stays 1, so its world scale is the
        // box's 2.
        lid.GetTransform().SetLocalPosition({2.0f, 0.0f, 0.0f});
        clip->SetName("rise");
        clip->position = {true, Line({0.0f, 1.0f, 0.0f})};
    }
    // The container is a local that is gone on return while the player runs on, shared by the
    // caller and the routine host. Once the host lets go, the caller's pointer is the last one.
    std::shared_ptr<AnimationMinifiedPlayer> Play(float timeScale = 1.0f) {
        AnimationMinifiedContainer container("rise-id");
        container.clip = clip.get();
        container.target = &lid;
        container.timeScale = timeScale;
        return container.Play(lid);
    }
    void Frames(int count) { platform::Engine::Get().RunFrames(count); }
    Vector3 LocalPosition() const { return lid.GetTransform().LocalPosition(); }

    // Owned by the fixture so that a test can reset it under a running player; containers are
    // given the bare pointer.
    std::unique_ptr<AnimationClipMinified> clip = std::make_unique<AnimationClipMinified>();
    SceneObject& box = SceneObject::Create("box");
    SceneObject& lid = SceneObject::Create("lid");
};

struct SpaceCase {
    Space space;
    bool world;      // the expected position is a world one
    Vector3 at0_75;  // after three frames (sample time 0.75)
};

class MinifiedSpaces : public MinifiedTest, public ::testing::WithParamInterface<SpaceCase> {};

TEST_P(MinifiedSpaces, PositionIsTheCurveOverTheSpaceBase) {
    const SpaceCase& c = GetParam();
    clip->space = c.space;
    auto player = Play();
    Frames(4);  // samples 0, 0.25, 0.5, 0.75; the time is used up on the fourth
    const Vector3 position = c.world ? lid.GetTransform().Position() : LocalPosition();
    ExpectNear(position, c.at0_75, "the last sample before the end stays");
    EXPECT_TRUE(player.use_count() == 1) << "released: the routine host let go";
}

// The third case starts from the lid's world x, 10 + 2 * 2 = 14, and rises 0.75 in world units.
// The same 0.75 in a local space is 1.5 in the world, because the box doubles it. The Force cases
// drop the starting place, so their x is the curve's 0.
INSTANTIATE_TEST_SUITE_P(
    Spaces, MinifiedSpaces,
    ::testing::Values(SpaceCase{Space::Relatif_Local, false, {2.0f, 0.75f, 0.0f}},  // from where it stood
                      SpaceCase{Space::Force_Local, false, {0.0f, 0.75f, 0.0f}},  // from the parent's origin
                      SpaceCase{Space::Relatif_World, true, {14.0f, 0.75f, 0.0f}},
                      SpaceCase{Space::Force_World, true, {0.0f, 0.75f, 0.0f}}));

struct LoopCase {
    Loop loop;
    std::vector<float> heights;  // local y after each frame
};

class MinifiedLoops : public MinifiedTest, public ::testing::WithParamInterface<LoopCase> {};

// A looping clip has no time left to count down, so its lifetime reads -1, and the host holds the
// player until the abort.
TEST_P(MinifiedLoops, LoopingPassesRunForwardsOrBackAndNeverEnd) {
    const LoopCase& c = GetParam();
    clip->loop = c.loop;
    clip->space = Space::Force_Local;
    auto player = Play();
    EXPECT_EQ(player->Lifetime(), -1.0f);
    for (size_t frame = 0; frame < c.heights.size(); ++frame) {
        Frames(1);
        EXPECT_NEAR(LocalPosition().y, c.heights[frame], 1e-4f) << "frame " << frame;
    }
    EXPECT_GT(player.use_count(), 1) << "still held";
    player->Abort();
    Frames(1);
    EXPECT_EQ(player.use_count(), 1);
}

// PingPong shows the end value 1 once and then walks back, turning again at 0. Loop never shows 1:
// at time 1 it has wrapped to 0, so its passes take four frames each.
INSTANTIATE_TEST_SUITE_P(
    Loops, MinifiedLoops,
    ::testing::Values(LoopCase{Loop::PingPong,
                               {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 0.75f, 0.5f, 0.25f, 0.0f, 0.25f}},
                      LoopCase{Loop::Loop, {0.0f, 0.25f, 0.5f, 0.75f, 0.0f, 0.25f, 0.5f, 0.75f, 0.0f}}));

TEST_F(MinifiedTest, PingPongTurnsWhenAFrameOverrunsThePass) {
    platform::Engine::Get().Clock().SetFixedStep(0.3f);
    // Spends the frame that still has the old step, so the player starts with frames of 0.3 s.
    Frames(1);
    clip->loop = Loop::PingPong;
    clip->space = Space::Force_Local;
    auto player = Play();
    // The time left over at a turn is carried into the way back. After 0.9 comes 1.2, which is 0.2
    // past the end and gives 1 - 0.2 = 0.8; after 0.2 comes -0.1, which gives 0.1. Stopping at the
    // ends would show 1 and 0 instead.
    const std::vector<float> heights = {0.0f, 0.3f, 0.6f, 0.9f, 0.8f, 0.5f, 0.2f, 0.1f};
    for (size_t frame = 0; frame < heights.size(); ++frame) {
        Frames(1);
        EXPECT_NEAR(LocalPosition().y, heights[frame], 1e-4f) << "frame " << frame;
    }
}

TEST_F(MinifiedTest, TheTimeScaleStretchesTheLifetimeWhichCountsDownTheTimeLeft) {
    clip->duration = 1.5f;
    AnimationMinifiedController& controller = box.AddComponent<AnimationMinifiedController>();
    AnimationMinifiedContainer& container = controller.Resources().emplace_back("rise-id");
    container.clip = clip.get();
    container.target = &lid;
    // The scale multiplies the duration: 1.5 * 2 = 3 s, so a value above 1 slows the clip down.
    container.timeScale = 2.0f;
    controller.Play(0);
    EXPECT_EQ(controller.GetLifetime("rise-id"), 3.0f);
    Frames(1);
    EXPECT_EQ(controller.GetLifetime("rise-id"), 2.75f);
    Frames(10);  // 2.75 s
    EXPECT_EQ(controller.GetLifetime("rise-id"), 0.25f) << "the seconds left, as for every player";
    Frames(1);
    EXPECT_EQ(controller.GetLifetime("rise-id"), 0.0f) << "released after 3 s";
    // The twelfth frame samples at 2.75 s before its own 0.25 s uses the time up. The curve is
    // read from 0 to 1 over the whole 3 s, so the height stays at 2.75 / 3, about 0.917.
    EXPECT_NEAR(LocalPosition().y, 2.75f / 3.0f, 1e-4f);
}

TEST_F(MinifiedTest, AbortPutsTheStartingPoseBackAndPauseHoldsIt) {
    clip->space = Space::Relatif_World;
    // In a relative space the curve is an offset: its 0 to 1 is added to the starting world scale
    // of 2.
    clip->scale = {true, Line({1.0f, 1.0f, 1.0f})};      // world scale 2 -> 3
    clip->rotation = {true, Line({0.0f, 0.0f, 90.0f})};  // about z
    clip->duration = 2.0f;
    lid.GetTransform().SetLocalEulerAngles({0.0f, 0.0f, 10.0f});
    const Vector3 startPosition = lid.GetTransform().Position();
    const Vector3 startLocalScale = lid.GetTransform().LocalScale();
    auto player = Play();
    // The samples are at 0, 0.25, 0.5, 0.75 and 1 s of 2. Half of each curve gives a world scale
    // of 2 + 0.5 = 2.5, which is 2.5 / 2 = 1.25 under the box, and an angle of 10 + 45 = 55.
    Frames(5);  // last sample at 1 s: halfway
    ExpectNear(lid.GetTransform().LossyScale(), {2.5f, 2.5f, 2.5f}, "world scale");
    ExpectNear(lid.GetTransform().LocalScale(), {1.25f, 1.25f, 1.25f}, "under the parent's scale");
    EXPECT_NEAR(lid.GetTransform().EulerAngles().z, 55.0f, 1e-3f);
    EXPECT_EQ(lid.Parent(), &box) << "the target stays where it was in the hierarchy";

    player->Pause();
    Frames(4);
    EXPECT_NEAR(lid.GetTransform().EulerAngles().z, 55.0f, 1e-3f) << "paused players keep their pose";
    player->Resume();
    // The four paused frames do not count: this sample is at 1.25 s, or 1.25 / 2 = 0.625 of the
    // way, and 10 + 0.625 * 90 = 66.25.
    Frames(1);
    EXPECT_NEAR(lid.GetTransform().EulerAngles().z, 66.25f, 1e-3f);

    player->Abort();
    Frames(1);
    EXPECT_EQ(player.use_count(), 1);
    ExpectNear(lid.GetTransform().Position(), startPosition, "position back");
    ExpectNear(lid.GetTransform().LocalScale(), startLocalScale, "scale back");
    EXPECT_NEAR(lid.GetTransform().EulerAngles().z, 10.0f, 1e-3f) << "rotation back";
}

TEST_F(MinifiedTest, APlayerWhoseTargetOrClipGoesReleases) {
    auto first = Play();
    Frames(1);
    // From here on `lid` refers to a destroyed object. Play() and LocalPosition() use it, so the
    // second half makes its own target and container.
    platform::DestroyImmediate(&lid);
    Frames(1);
    EXPECT_EQ(first.use_count(), 1);

    SceneObject& other = SceneObject::Create("other");
    AnimationMinifiedContainer container;
    container.clip = clip.get();
    container.target = &other;
    auto second = container.Play(other);
    // The clip goes before the player has had a frame, so its first poll finds nothing to sample
    // and must release it.
    clip.reset();
    Frames(1);
    EXPECT_EQ(second.use_count(), 1);
    EXPECT_EQ(second->Lifetime(), 1.0f) << "a clip gone keeps the lifetime it started with";
}

TEST_F(MinifiedTest, ASteadyFrameOfRunningPlayersAllocatesNothing) {
    clip->loop = Loop::Loop;
    clip->scale = {true, Line({1.0f, 1.0f, 1.0f})};
    clip->rotation = {true, Line({0.0f, 90.0f, 0.0f})};
    std::vector<std::shared_ptr<AnimationMinifiedPlayer>> players;
    for (int i = 0; i < 16; ++i)
        players.push_back(Play());
    clip->space = Space::Relatif_World;  // world scale goes through the parent
    // Lets whatever the first frames set up be allocated before the count is taken.
    Frames(3);
    const long before = testing_support::Allocations();
    // 50 frames are 12.5 s, so the wraps of a dozen passes of 1 s fall inside the count as well as
    // the plain samples.
    Frames(50);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
}

}  // namespace

namespace {

class AuthoredClip : public test::CatalogueTest {};

// Loop 1 reads as PingPong, and space 0 as relative and in the world. The three curves are x, y
// and z; the second alone has keys, so the value 2 at time 1 comes out in y. A rotation that the
// asset does not mention stays unused.
TEST_F(AuthoredClip, ReadsItsCurvesAndRefusesModesItDoesNotHave) {
    WriteAsset("Clips/Bob", "Orvelle.Tools.AnimationClipMinified", R"({"duration": 0.5, "loop": 1, "space": 0,
        "position": {"isUse": true, "curve": {"_curves": [{"keys": []}, {"keys": [{"time": 0, "value": 0},
            {"time": 1, "value": 2}]}, {"keys": []}]}}})");
    WriteAsset("Clips/Broken", "Orvelle.Tools.AnimationClipMinified", R"({"loop": 5})");
    // Capturing starts before the first load, since the bad loop mode is reported while the clip
    // is read.
    platform::log::Capture log;
    const auto* bob = Loaded<AnimationClipMinified>("Clips/Bob");
    ASSERT_NE(bob, nullptr);
    EXPECT_EQ(bob->loop, Loop::PingPong);
    EXPECT_TRUE(bob->isRelative());
    EXPECT_TRUE(bob->isWorld());
    EXPECT_TRUE(bob->position.isUse);
    EXPECT_FALSE(bob->rotation.isUse);
    EXPECT_FLOAT_EQ(bob->position.curve.Evaluate(1.0f).y, 2.0f);
    // A mode out of range refuses the whole clip and gives null; it is not replaced by a default.
    EXPECT_EQ(Loaded<AnimationClipMinified>("Clips/Broken"), nullptr);
    EXPECT_TRUE(log.Contains("loop: expected a loop mode from 0 (None) to 2 (Loop), got 5"));
}

}  // namespace
