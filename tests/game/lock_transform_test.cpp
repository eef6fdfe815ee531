// Axes held where they were when the component was enabled, and an object kept turned to another.

#include <gtest/gtest.h>

#include <cmath>

#include "game/lock_transform.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

namespace {

using Orvelle::Gloamward::LockTransform;
using platform::Engine;
using platform::SceneObject;
using platform::Vector3;

// Moves its object every frame, as game code would.
class Drifter : public platform::Component {
  public:
    // All components are nonzero, so an axis that fails to hold, or one held by mistake, shows up
    // in the result.
    Vector3 step{0.5f, 0.25f, -1.0f};

  private:
    void OnFrame() override {
        GetTransform().Translate(step);
        GetTransform().SetEulerAngles(GetTransform().EulerAngles() + Vector3{5, 10, 15});
    }
};

using LockTransformTest = test::WorldTest;

TEST_F(LockTransformTest, OnlyTheLockedAxesKeepTheValuesTheyHadWhenEnabled) {
    SceneObject& kite = SceneObject::Create("Kite");
    kite.GetTransform().SetPosition({1, 2, 3});
    kite.GetTransform().SetEulerAngles({0, 0, 30});
    kite.AddComponent<Drifter>();
    auto& lock = kite.AddComponent<LockTransform>();
    lock.lockTranslationY = true;
    lock.lockRotationZ = true;
    // The held values are taken on enabling. Switching off and on takes them again now that the
    // flags are set and the pose is in place.
    lock.SetEnabled(false);
    lock.SetEnabled(true);
    // Four steps move x from 1 to 3 and z from 3 to -1. Unlocked, y would climb from 2 to 3 and
    // the z angle from 30 to 90 degrees.
    Engine::Get().RunFrames(4);
    const Vector3 at = kite.GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 3.0f);
    EXPECT_FLOAT_EQ(at.y, 2.0f) << "the height it had when enabled";
    EXPECT_FLOAT_EQ(at.z, -1.0f);
    EXPECT_NEAR(kite.GetTransform().EulerAngles().z, 30.0f, 1e-3f);
}

TEST_F(LockTransformTest, KeepsFacingItsLookAtTargetAndIgnoresOneAtItsOwnPlace) {
    SceneObject& eye = SceneObject::Create("Eye");
    auto& lock = eye.AddComponent<LockTransform>();
    SceneObject& star = SceneObject::Create("Star");
    // Both objects are at the origin, so the direction to the target has no length. Normalising it
    // would give NaN, which the finite checks would catch.
    star.GetTransform().SetPosition({0, 0, 0});
    lock.lookAt = &star.GetTransform();
    Engine::Get().RunFrame();
    const Vector3 still = eye.GetTransform().Forward();
    EXPECT_TRUE(std::isfinite(still.x) && std::isfinite(still.y) && std::isfinite(still.z));

    star.GetTransform().SetPosition({3, 0, 0});
    Engine::Get().RunFrame();
    const Vector3 forward = eye.GetTransform().Forward();
    // From the origin to (3, 0, 0) the unit direction is (1, 0, 0), so forward must have turned
    // onto x.
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.y, 0.0f, 1e-5f);
}

}  // namespace
