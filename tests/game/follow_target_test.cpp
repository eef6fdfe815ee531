// Objects that lean toward a target or the finger while the screen is touched: the lean's length
// and direction, the minimum following time and its restart, the finger's point at the object's
// depth, bad numbers that must never reach a transform, and indicators whose hooks destroy the
// component.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "game/follow_target.h"
#include "input/touch_event_manager.h"
#include "param_names.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/render/camera.h"
#include "runtime/coroutine_holder.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::FollowTarget;
using platform::Engine;
using platform::SceneObject;
using platform::Vector3;

// Runs `onEnable` when its object is shown: an indicator whose hooks do anything.
class Hooked : public platform::Component {
  public:
    std::function<void()> onEnable;

  protected:
    void OnEnable() override {
        // An empty hook is skipped, because calling an empty std::function throws
        // std::bad_function_call.
        if (onEnable) onEnable();
    }
};

// NaN and both infinities fail the check, and one bad component is enough to fail the whole
// vector.
bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Every transform of every root of the active scene, and below, holds finite numbers.
void ExpectEveryTransformFinite() {
    // An explicit stack replaces recursion. The order of the visit is of no matter, since each
    // object is judged alone.
    std::vector<const SceneObject*> stack;
    const platform::Scene& scene = Engine::Get().Scenes().ActiveScene();
    for (size_t i = 0; i < scene.RootCount(); ++i)
        stack.push_back(&scene.Root(i));
    while (!stack.empty()) {
        const SceneObject* object = stack.back();
        stack.pop_back();
        const platform::Transform& t = object->GetTransform();
        // A non-fatal check, so one bad object does not hide the others; the path printed with it
        // tells which object failed.
        EXPECT_TRUE(Finite(t.Position()) && Finite(t.EulerAngles()) && Finite(t.LossyScale()))
            << object->Path();
        for (size_t i = 0; i < object->ChildCount(); ++i)
            stack.push_back(&object->Child(i));
    }
}

class Following : public test::WorldTest {
  protected:
    void SetUp() override {
        platform::Input::Get().SetBackend(&fingers);
        SceneObject& eye = SceneObject::Create("Camera");
        eye.GetTransform().SetPosition({0, 0, -10});
        camera = &eye.AddComponent<platform::Camera>();
        // An orthographic view puts a point at the same pixel whatever its distance from the
        // camera, so a finger can be placed over an object without regard to perspective.
        camera->projection = platform::Camera::Projection::Orthographic;
        Orvelle::Tools::TouchEventManager::Instance();
        SceneObject& face = SceneObject::Create("Face");
        follower = &face.AddComponent<FollowTarget>();
        pupil = &SceneObject::Create("Pupil");
        pupil->SetParent(&face, false);
        glow = &SceneObject::Create("Glow");
        // Hidden at first, so that finding it active later proves that following has begun.
        glow->SetActive(false);
        follower->isFollowing = {pupil};
        follower->toActivate = {glow};
    }
    static void Frames(int count) { Engine::Get().RunFrames(count); }
    // Seconds of game time, in whole frames.
    static int FramesFor(float seconds) {
        // Rounded rather than truncated: a quotient that lands just under a whole number would
        // otherwise lose a frame. With a step of 0.02 s, 0.3 s becomes 15 frames.
        return static_cast<int>(std::lround(seconds / Engine::Get().Clock().FixedStep()));
    }
    // Uses the fixture's own camera, so tests can give finger positions in world units.
    platform::Vector2 Over(Vector3 world) const { return camera->WorldToScreenPoint(world).xy(); }
    // Holds the finger down for a few frames, so the manager reports it held.
    void Hold(Vector3 world = {0, 0, 0}) {
        // The finger stays down when this returns; a test that needs it lifted calls TouchEnd with
        // the same id, 0.
        fingers.TouchBegin(0, Over(world));
        Frames(3);
    }
    Vector3 PupilOffset() const {
        // The difference of two world positions, so moving the parent does not change the expected
        // values.
        return pupil->GetTransform().Position() - pupil->Parent()->GetTransform().Position();
    }

    platform::ScriptedInputBackend fingers;
    platform::Camera* camera = nullptr;
    // The scene owns the component. A test that destroys it must take a Ref beforehand to ask
    // about it, as this raw pointer cannot tell that it is gone.
    FollowTarget* follower = nullptr;
    SceneObject* pupil = nullptr;
    SceneObject* glow = nullptr;
};

struct LeanCase {
    const char* name;
    Vector3 parent;
    Vector3 target;
    // Gain on the vector from parent to target, applied before the limit: 0.5 of a distance of 0.2
    // gives 0.1, under the limit of 0.15. Limiting first would give 0.075.
    float follow;
    // Greatest length of the lean. Negative and NaN limits both count as no lean at all.
    float limit;
    Vector3 offset;  // of the following object from its parent, once touched
};

class Leans : public Following, public ::testing::WithParamInterface<LeanCase> {};

TEST_P(Leans, TowardTheTargetAtMostTheLimitAway) {
    const LeanCase c = GetParam();
    follower->GetSceneObject().GetTransform().SetPosition(c.parent);
    SceneObject& aim = SceneObject::Create("Aim");
    aim.GetTransform().SetPosition(c.target);
    // With a target set, the finger only starts the following; where it touches does not matter.
    follower->target = &aim.GetTransform();
    follower->follow = c.follow;
    follower->limit = c.limit;
    Hold();
    const Vector3 offset = PupilOffset();
    // A NaN offset fails these checks too, since no comparison with NaN holds.
    EXPECT_NEAR(offset.x, c.offset.x, 1e-5f);
    EXPECT_NEAR(offset.y, c.offset.y, 1e-5f);
    EXPECT_NEAR(offset.z, c.offset.z, 1e-5f);
    ExpectEveryTransformFinite();
}

// The diagonal target (-3, 4) is 5 away, so a limit of 1 scales it by 1/5 to (-0.6, 0.8). The near
// target is (0.06, -0.08) from its parent, only 0.1 away, and is reached whole. If depth counted,
// the target at z 50 would leave a sideways lean of about 0.01 instead of 0.5. Case names go
// through CamelCase because gtest does not accept spaces in them.
INSTANTIATE_TEST_SUITE_P(
    Cases, Leans,
    ::testing::Values(
        LeanCase{"far target stops at the limit", {0, 0, 0}, {3, 0, 0}, 1, 0.15f, {0.15f, 0, 0}},
        LeanCase{"near target is reached", {1, 1, 0}, {1.06f, 0.92f, 0}, 1, 0.15f, {0.06f, -0.08f, 0}},
        LeanCase{"gain scales the offset", {0, 0, 0}, {0, 0.2f, 0}, 0.5f, 0.15f, {0, 0.1f, 0}},
        LeanCase{"diagonal keeps its direction", {0, 0, 0}, {-3, 4, 0}, 1, 1, {-0.6f, 0.8f, 0}},
        LeanCase{"target depth is ignored", {0, 0, 0}, {0, 1, 50}, 1, 0.5f, {0, 0.5f, 0}},
        LeanCase{"negative limit keeps it home", {0, 0, 0}, {1, 0, 0}, 1, -2, {0, 0, 0}},
        LeanCase{"gain not a number moves nothing", {0, 0, 0}, {1, 0, 0}, NAN, 0.15f, {0, 0, 0}},
        LeanCase{"limit not a number keeps it home", {0, 0, 0}, {1, 0, 0}, 1, NAN, {0, 0, 0}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST_F(Following, ATenthOfASecondTapFollowsForTheMinimumTimeThenHidesTheIndicators) {
    SceneObject& aim = SceneObject::Create("Aim");
    aim.GetTransform().SetPosition({0, 3, 0});
    follower->target = &aim.GetTransform();
    Frames(2);
    EXPECT_FALSE(glow->ActiveSelf()) << "idle until touched";
    // -1 is the resting value of `time`, and it must come back once following ends.
    EXPECT_EQ(follower->time, -1.0f);

    fingers.TouchBegin(0, Over({0, 0, 0}));
    // Well short of the minimum time, so whatever following is seen afterwards comes from that
    // minimum and not from the finger.
    Frames(FramesFor(0.1f));
    fingers.TouchEnd(0);
    Frames(1);
    EXPECT_TRUE(glow->ActiveSelf());
    // The target is 3 units up, far beyond reach, so the lean stops at the component's default
    // limit.
    EXPECT_NEAR(PupilOffset().y, 0.15f, 1e-5f);
    // `time` counts the seconds since following began, so taking it from the clock gives the
    // moment of the start.
    const float started = Engine::Get().Clock().Time() - follower->time;

    // Still following once the finger is up, until the minimum time has passed.
    while (glow->ActiveSelf() && Engine::Get().Clock().Time() - started < 2.0f)
        Frames(1);
    // The loop above gives up after 2 s, so a follower that never stops fails here instead of
    // hanging the test.
    const float followed = Engine::Get().Clock().Time() - started;
    EXPECT_NEAR(followed, 0.5f, 0.05f);
    EXPECT_EQ(follower->time, -1.0f);
}

TEST_F(Following, ANewTouchWithinTheMinimumTimeStartsItOver) {
    Hold();
    fingers.TouchEnd(0);
    Frames(FramesFor(0.3f));
    // Without this the second touch would prove nothing: the finger must be up while the first
    // following still runs.
    ASSERT_TRUE(follower->released);
    const float before = follower->time;
    fingers.TouchBegin(0, Over({0, 0, 0}));
    Frames(3);
    EXPECT_LT(follower->time, before) << "the minimum time began again";
    EXPECT_FALSE(follower->released);
    fingers.TouchEnd(0);
    // By now more than 0.7 s have passed since the first touch, so an indicator still shown can
    // only be due to the restart. Another 0.3 s takes the second touch past the minimum as well.
    Frames(FramesFor(0.4f));
    EXPECT_TRUE(glow->ActiveSelf()) << "0.4 s after the second touch";
    Frames(FramesFor(0.3f));
    EXPECT_FALSE(glow->ActiveSelf());
}

TEST_F(Following, WithoutATargetTheFingerIsFollowedAtTheObjectsDepth) {
    follower->GetSceneObject().GetTransform().SetPosition({0, 0, 5});
    // The touched point is about 2.24 from the face, so this limit keeps clamping out of the
    // result.
    follower->limit = 10.0f;
    const Vector3 touched{2, 1, 5};
    Hold(touched);
    const Vector3 at = pupil->GetTransform().Position();
    // x and y pass through screen coordinates and back, hence the looser tolerance; the depth must
    // stay that of the object.
    EXPECT_NEAR(at.x, touched.x, 1e-3f);
    EXPECT_NEAR(at.y, touched.y, 1e-3f);
    EXPECT_NEAR(at.z, 5.0f, 1e-5f);
}

TEST_F(Following, AnIndicatorThatDestroysTheComponentEndsItsFollowingCleanly) {
    glow->AddComponent<Hooked>().onEnable = [this] {
        // This takes the pupil too, as a child of the face, so neither `pupil` nor `follower` may
        // be used after the touch.
        platform::DestroyImmediate(&follower->GetSceneObject());
    };
    SceneObject& other = SceneObject::Create("Other");
    other.SetActive(false);
    // Placed after the glow, so it would be shown only if the walk went on past the destruction.
    follower->toActivate.push_back(&other);
    const platform::Ref<FollowTarget> gone(follower);
    Hold();
    EXPECT_TRUE(gone.IsNull());
    EXPECT_FALSE(glow->ActiveSelf()) << "hidden as the component went";
    EXPECT_FALSE(other.ActiveSelf()) << "the walk stopped with its component";
    // Gives an action left behind the chance to run and do harm before the list is checked.
    Frames(5);
    EXPECT_EQ(Orvelle::Tools::CoroutineHolder::enumerators.size(), 0u) << "its action went with it";
    ExpectEveryTransformFinite();
}

}  // namespace
