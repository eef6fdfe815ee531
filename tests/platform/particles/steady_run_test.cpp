// Runs that must come out the same: a seeded run repeats, and warm frames allocate nothing.

#define GW_DEFINE_ALLOCATION_COUNTER
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "particles_fixture.h"
#include "platform/core/random.h"
#include "platform/render/camera.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/sprite.h"

namespace {

using platform::ParticleSystem;

// Runs a busy pair of systems, a fountain with a spray below it, to check two things that must
// hold over many frames. For repeatability, Run() rebuilds the world, seeds the shared random
// source and returns the particles for Same() to compare. For memory, a local and a world fountain
// are drawn through a camera until they are warm, and then the allocation counter must stand
// still.
class SteadyRun : public test::ParticlesTest {
  protected:
    // Every draw of the shape and ranges in use, over rate and bursts, with a child below.
    static ParticleSystem& MakeFountain(platform::ParticleSystem::SimulationSpace space) {
        const auto configure = [space](ParticleSystem& s) {
            s.looping = true;
            s.rateOverTime = 24.0f;
            s.bursts = {{0.0f, 6}, {0.5f, 4}};
            s.startLifetime = {0.25f, 0.75f};
            s.startSpeed = {1.0f, 3.0f};
            s.startSize = {0.1f, 0.4f};
            s.startRotation = {0.0f, 360.0f};
            s.rotationSpeed = {-90.0f, 90.0f};
            s.shape = ParticleSystem::Shape::Cone;
            s.angle = 40.0f;
            s.radius = 0.5f;
            s.gravityModifier = 0.3f;
            s.fadeOut = true;
            s.simulationSpace = space;
            s.sprite = platform::Resources::Load<platform::Sprite>("Sprites/Dot");
        };
        ParticleSystem& fountain = MakeSystem("Fountain", configure);
        MakeSystem("Spray", configure, &fountain.GetSceneObject());
        return fountain;
    }

    static std::vector<platform::Particle> Run(uint64_t seed) {
        // Clears away what an earlier run left, so that no older system also draws random numbers.
        // The step is set again afterwards, so a run does not depend on what Reset() does to the
        // clock.
        platform::Engine::Get().Reset();
        platform::Engine::Get().Clock().SetFixedStep(kStep);
        platform::Engine::Get().Clock().Reset();  // the first frame lasts a step too
        // Seeded before the systems are made and played, so that every number they draw comes from
        // this seed.
        platform::SharedRandom().Seed(seed);
        ParticleSystem& fountain = MakeFountain(ParticleSystem::SimulationSpace::World);
        fountain.Play();
        Frames(30);
        // Copies the particles out, because the next Run() resets the engine that holds this
        // system.
        return {fountain.Particles().begin(), fountain.Particles().end()};
    }
};

// Compares with ==, without a tolerance: a repeated run has to match to the last bit. Order counts
// as well, since particles are paired by index.
bool Same(const std::vector<platform::Particle>& a, const std::vector<platform::Particle>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (!(a[i].position == b[i].position && a[i].velocity == b[i].velocity && a[i].age == b[i].age &&
              a[i].lifetime == b[i].lifetime && a[i].size == b[i].size && a[i].rotation == b[i].rotation))
            return false;
    }
    return true;
}

TEST_F(SteadyRun, ASeededRunRepeats) {
    const std::vector<platform::Particle> first = Run(42);
    // Two empty runs would also be equal, so the comparison needs a fair number of particles to
    // mean anything.
    ASSERT_GT(first.size(), 5u);
    EXPECT_TRUE(Same(Run(42), first));
    // Another seed must give another result; otherwise a system that ignored the random source
    // would pass.
    EXPECT_FALSE(Same(Run(43), first));
}

TEST_F(SteadyRun, WarmFramesAllocateNothingWhileEmittingAndDrawing) {
    std::string error;
    const auto target = platform::RenderTarget::CreateOffscreen(320, 180, error);
    ASSERT_NE(target, nullptr) << error;
    // Declared after the target it draws to, so it is destroyed first.
    platform::Renderer renderer(*target);
    renderer.Install();
    platform::SceneObject& eye = platform::SceneObject::Create("Camera");
    eye.GetTransform().SetPosition({0, 0, -10});
    eye.AddComponent<platform::Camera>().projection = platform::Camera::Projection::Orthographic;
    ParticleSystem& local = MakeFountain(ParticleSystem::SimulationSpace::Local);
    ParticleSystem& world = MakeFountain(ParticleSystem::SimulationSpace::World);
    local.Play();
    world.Play();
    Frames(64);  // four cycles: the pools, the draw buffers and the texture are made

    const long before = testing_support::Allocations();
    for (int i = 0; i < 64; ++i) {
        // Shifts the local system in quarter units from -1 to 0.75 and back to -1, so its quads
        // have new world positions from frame to frame while allocations are counted.
        local.GetTransform().SetPosition({static_cast<float>(i % 8) * 0.25f - 1.0f, 0, 0});
        Frames(1);
    }
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    // Zero allocations would prove little if the systems had run dry, so both must still have
    // something going.
    EXPECT_TRUE(local.IsAlive());
    EXPECT_GT(world.ParticleCount(), 0u);
}

}  // namespace
