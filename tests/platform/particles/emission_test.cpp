// How many particles a system puts out, frame by frame, from its rate and its bursts, and how
// long they and the system's emission last.

#include <string>
#include <utility>
#include <vector>

#include "param_names.h"
#include "particles_fixture.h"

namespace {

using platform::ParticleSystem;

// Counts living particles after given numbers of frames and follows a system until its last
// particle is gone. Each EmissionCase holds settings and checkpoints; the parameterized test
// copies the settings into a new system, plays it and runs from checkpoint to checkpoint. The
// fixture gives particles a lifetime of 100 s and these cases run 40 frames (2.5 s) at most, so
// nothing dies and a count is the total put out, unless the pool is full. Lifetimes sets short
// lives instead.
struct EmissionCase {
    std::string name;
    float duration = 1.0f;
    bool looping = false;
    float rate = 0.0f;
    std::vector<ParticleSystem::Burst> bursts = {};
    int maxParticles = 1000;
    std::vector<std::pair<int, size_t>> counts = {};  // {frames run in all, particles alive then}
};

class Emission : public test::ParticlesTest, public ::testing::WithParamInterface<EmissionCase> {};

// A frame covers the time from the clock's old value up to its new one. Frame 9 starts at 8/16 =
// 0.5 s, so a burst at 0.5 is missing after 8 frames and there after 9. A rate of 8 owes half a
// particle per frame, hence the first one after frame 2.
TEST_P(Emission, CountsFollowTheRateAndTheBursts) {
    const EmissionCase& c = GetParam();
    ParticleSystem& system = MakeSystem("Emitter", [&c](ParticleSystem& s) {
        s.duration = c.duration;
        s.looping = c.looping;
        s.rateOverTime = c.rate;
        s.bursts = c.bursts;
        s.maxParticles = c.maxParticles;
    });
    system.Play();
    int run = 0;
    for (const auto& [frames, expected] : c.counts) {
        // Checkpoints are running totals, so only the difference is run: 1, 2, 3, 16 become steps
        // of 1, 1, 1 and 13 frames. They must be listed in ascending order.
        Frames(frames - run);
        run = frames;
        EXPECT_EQ(system.ParticleCount(), expected) << "after " << frames << " frames";
    }
}

// One frame is 1/16 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, Emission,
    ::testing::Values(EmissionCase{.name = "a rate of 8 per second gives one every other frame",
                                   .duration = 4.0f,
                                   .rate = 8.0f,
                                   .counts = {{1, 0}, {2, 1}, {3, 1}, {16, 8}}},
                      EmissionCase{.name = "bursts fire once as the clock passes their time",
                                   .bursts = {{0.0f, 5}, {0.5f, 3}},
                                   .counts = {{1, 5}, {8, 5}, {9, 8}, {40, 8}}},
                      EmissionCase{.name = "a looping system fires its bursts every cycle",
                                   .duration = 0.5f,
                                   .looping = true,
                                   .bursts = {{0.0f, 2}},
                                   .counts = {{1, 2}, {8, 2}, {9, 4}, {17, 6}}},
                      EmissionCase{.name = "the rate carries its fractions from cycle to cycle",
                                   .duration = 0.25f,
                                   .looping = true,
                                   .rate = 6.0f,
                                   .counts = {{16, 6}, {32, 12}}},
                      EmissionCase{.name = "a system that does not loop stops emitting at its end",
                                   .duration = 0.5f,
                                   .rate = 8.0f,
                                   .bursts = {{0.0f, 2}},
                                   .counts = {{8, 6}, {40, 6}}},
                      EmissionCase{.name = "the pool caps what is alive",
                                   .rate = 16.0f,
                                   .bursts = {{0.0f, 10}},
                                   .maxParticles = 3,
                                   .counts = {{1, 3}, {10, 3}}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

class Lifetimes : public test::ParticlesTest {};

TEST_F(Lifetimes, ParticlesDieWhenTheirLifetimeIsUsedUpAndTheSystemAfterItsLast) {
    ParticleSystem& system = MakeSystem("Emitter", [](ParticleSystem& s) {
        s.duration = 0.25f;
        s.startLifetime = {0.5f, 0.5f};
        s.bursts = {{0.0f, 4}};
    });
    system.Play();
    // Four frames of 1/16 s use up the duration of 0.25 s. Emission ends there, yet the system
    // stays alive through its particles.
    Frames(4);  // the whole cycle
    EXPECT_FALSE(system.IsPlaying());
    EXPECT_FALSE(system.IsEmitting());
    EXPECT_TRUE(system.IsAlive());
    Frames(4);  // born in the first frame, aged 7/16 s now
    EXPECT_EQ(system.ParticleCount(), 4u);
    EXPECT_NEAR(system.Particles()[0].age, 7 * kStep, 1e-6);
    // The ninth frame brings the age to 8/16 = 0.5 s, equal to the lifetime, and that is already
    // enough to die.
    Frames(1);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_FALSE(system.IsAlive());

    system.startLifetime = {0.0f, 0.0f};  // born dead: never put out
    // Playing a finished system starts its clock again. Two of the cycle's four frames are run, so
    // it is still playing although its burst left nothing alive.
    system.Play();
    Frames(2);
    EXPECT_EQ(system.ParticleCount(), 0u);
    EXPECT_TRUE(system.IsPlaying());
}

}  // namespace
