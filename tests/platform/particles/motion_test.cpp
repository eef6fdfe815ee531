// Where particles go: the shape's directions, speed, gravity, the simulation space, and the quads
// they are drawn as.

#include <cmath>
#include <span>

#include "particles_fixture.h"
#include "platform/core/quaternion.h"
#include "platform/core/transform.h"
#include "platform/render/sprite.h"

namespace {

using platform::ParticleSystem;
using platform::Vector3;

// Follows particles step by step and compares them with positions worked out by hand. Systems are
// configured, played and run for a fixed number of frames, then read either as raw particles or
// through WorldQuads(), which gives world positions whatever the simulation space. A particle does
// not move in the frame that bears it, so N frames make N - 1 steps; the expected values in these
// tests rest on that.
class Motion : public test::ParticlesTest {
  protected:
    static platform::Sprite* Dot() { return platform::Resources::Load<platform::Sprite>("Sprites/Dot"); }
};

TEST_F(Motion, ACircleBurstSpreadsOutwardAllRound) {
    ParticleSystem& system = MakeSystem("Star", [](ParticleSystem& s) {
        s.startSpeed = {2.0f, 2.0f};
        s.bursts = {{0.0f, 12}};
    });
    system.Play();
    Frames(16);  // born in the first frame, then 15 steps
    ASSERT_EQ(system.ParticleCount(), 12u);
    int left = 0;
    int below = 0;
    for (const platform::Particle& p : system.Particles()) {
        // All share one speed, so they lie on a circle of radius 2 * 15/16 = 1.875 units, in the
        // plane z = 0.
        EXPECT_NEAR(p.position.Length(), 2.0f * 15 * kStep, 1e-4);
        EXPECT_EQ(p.position.z, 0.0f);
        left += p.position.x < 0 ? 1 : 0;
        below += p.position.y < 0 ? 1 : 0;
    }
    // Some but not all on each side of both axes: this shows the spread without fixing the
    // directions themselves.
    EXPECT_GT(left, 0);
    EXPECT_LT(left, 12);
    EXPECT_GT(below, 0);
    EXPECT_LT(below, 12);
}

TEST_F(Motion, LocalParticlesMoveWithTheirObjectAndWorldOnesStayWhereTheyWerePut) {
    const auto cone = [](ParticleSystem& s) {
        s.shape = ParticleSystem::Shape::Cone;
        s.angle = 0.0f;  // straight along the object's up axis
        s.bursts = {{0.0f, 1}};
        // WorldQuads() is empty for a system without a sprite, and the checks below read its first
        // element.
        s.sprite = Dot();
    };
    ParticleSystem& local = MakeSystem("Local", cone);
    ParticleSystem& world = MakeSystem("World", [&cone](ParticleSystem& s) {
        cone(s);
        s.simulationSpace = ParticleSystem::SimulationSpace::World;
    });
    for (ParticleSystem* s : {&local, &world}) {
        s->GetTransform().SetPosition({1, 0, 0});
        s->GetTransform().SetRotation(platform::Quaternion::Euler({0, 0, 90}));  // up turns to -x
        s->Play();
    }
    Frames(5);  // four steps of 1/16 s at one unit per second
    for (ParticleSystem* s : {&local, &world}) {
        // Both start at x = 1 and go 4/16 = 0.25 units towards -x, which gives 0.75.
        const Vector3 at = s->WorldQuads()[0].center;
        EXPECT_NEAR(at.x, 0.75f, 1e-5) << s->GetSceneObject().Name();
        EXPECT_NEAR(at.y, 0.0f, 1e-5) << s->GetSceneObject().Name();
        // No frame is run after this move, so the quads must follow the current transform. The
        // local particle keeps its offset of -0.25 and lands at 4 - 0.25 = 3.75; the world one
        // stays at 0.75.
        s->GetTransform().SetPosition({4, 0, 0});
    }
    EXPECT_NEAR(local.WorldQuads()[0].center.x, 3.75f, 1e-5);
    EXPECT_NEAR(world.WorldQuads()[0].center.x, 0.75f, 1e-5);
}

TEST_F(Motion, GravityPullsDownTheWorldInEitherSpace) {
    const auto still = [](ParticleSystem& s) {
        s.startSpeed = {0.0f, 0.0f};
        s.bursts = {{0.0f, 1}};
        s.gravityModifier = 2.0f;
        s.sprite = Dot();
    };
    ParticleSystem& world = MakeSystem("World", [&still](ParticleSystem& s) {
        still(s);
        s.simulationSpace = ParticleSystem::SimulationSpace::World;
    });
    ParticleSystem& turned = MakeSystem("Turned", still);
    // This one simulates in local space, with its own axes turned by 90 degrees. It falls down the
    // world's y only if gravity is turned into those axes first.
    turned.GetTransform().SetRotation(platform::Quaternion::Euler({0, 0, 90}));
    ParticleSystem& floating = MakeSystem("Floating", [&still](ParticleSystem& s) {
        still(s);
        s.gravityModifier = 0.0f;
    });
    for (ParticleSystem* s : {&world, &turned, &floating})
        s->Play();
    Frames(9);  // eight steps: the speed gains g dt each, then the particle moves by it
    const float g = 2.0f * ParticleSystem::kGravity;
    // After step n the speed is n * g * dt, so the path is g * dt * dt * (1 + 2 + ... + 8), and
    // that sum is 8 * 9 / 2 = 36. Moving before adding gravity would give 28 instead.
    const float fallen = g * kStep * kStep * (8 * 9 / 2);
    EXPECT_NEAR(world.Particles()[0].velocity.y, -g * 8 * kStep, 1e-4);
    for (ParticleSystem* s : {&world, &turned}) {
        const Vector3 at = s->WorldQuads()[0].center;
        EXPECT_NEAR(at.x, 0.0f, 1e-4) << s->GetSceneObject().Name();
        EXPECT_NEAR(at.y, -fallen, 1e-4) << s->GetSceneObject().Name();
    }
    EXPECT_EQ(floating.WorldQuads()[0].center, Vector3(0, 0, 0));
}

TEST_F(Motion, QuadsTurnFadeAndTakeTheSpritesProportions) {
    ParticleSystem& system = MakeSystem("Spinner", [](ParticleSystem& s) {
        s.startLifetime = {1.0f, 1.0f};
        s.startSize = {0.5f, 0.5f};
        s.startRotation = {30.0f, 30.0f};
        s.rotationSpeed = {90.0f, 90.0f};
        s.startColor = {1.0f, 0.5f, 0.0f, 0.8f};
        s.fadeOut = true;
        s.bursts = {{0.0f, 1}};
    });
    system.Play();
    Frames(9);
    EXPECT_TRUE(system.WorldQuads().empty());  // no sprite, nothing to draw
    system.sprite = Dot();
    const std::span<const platform::WorldQuad> quads = system.WorldQuads();
    ASSERT_EQ(quads.size(), 1u);
    // Nine frames make an age of 8/16 = 0.5 s, so the quad has turned from 30 to 75 degrees. At
    // half of its 1 s life the alpha of 0.8 has faded to 0.4.
    EXPECT_FLOAT_EQ(quads[0].rotation, 30.0f + 90.0f * 8 * kStep);
    EXPECT_EQ(quads[0].width, 0.5f);
    EXPECT_EQ(quads[0].height, 0.5f);  // a square image
    EXPECT_EQ(quads[0].color.g, 0.5f);
    EXPECT_FLOAT_EQ(quads[0].color.a, 0.4f);  // halfway through its life
}

}  // namespace
