#include <gtest/gtest.h>

#include <cfloat>
#include <set>
#include <string>

#include "platform/core/engine.h"
#include "platform/core/frame_service.h"
#include "platform/core/game_clock.h"
#include "platform/core/random.h"
#include "world_test.h"

namespace {

TEST(SharedRandom, SameSeedSameDrawsAndTheDocumentedRanges) {
    platform::Random a(42);
    platform::Random b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.NextBits(), b.NextBits());

    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        const int v = a.Range(0, 3);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 3) << "the top is excluded";
        seen.insert(v);
        const float f = a.Range(2.0f, 4.0f);
        ASSERT_GE(f, 2.0f);
        ASSERT_LE(f, 4.0f);
    }
    EXPECT_EQ(seen.size(), 3u);
    EXPECT_EQ(a.Range(5, 5), 5);
    EXPECT_EQ(a.Range(5, 2), 5);
}

TEST(GameClock, AdvancesByTheScaledFixedStepAtTheEndOfEachFrame) {
    platform::Engine& engine = platform::Engine::Get();
    engine.Reset();
    engine.Clock().SetFixedStep(0.1f);
    engine.Clock().SetTimeScale(0.5f);
    engine.Clock().Reset();
    engine.RunFrames(4);
    EXPECT_NEAR(engine.Clock().Time(), 0.2f, 1e-6);
    EXPECT_NEAR(engine.Clock().FrameTime(), 0.05f, 1e-6);
    EXPECT_NEAR(engine.Clock().UnscaledTime(), 0.4f, 1e-6);
    EXPECT_EQ(engine.Clock().FrameCount(), 4u);
    engine.Clock().SetFixedStep(platform::GameClock::kDefaultStep);
    engine.Reset();
}

// Seeds whose first Value() is exactly 1 and exactly 0 (checked below): the draws at which
// min + (max - min) * t rounds past the bounds.
constexpr uint64_t kTopSeed = 36253084;
constexpr uint64_t kBottomSeed = 10092701;

TEST(SharedRandom, FloatRangeStaysWithinItsBoundsAtBothEnds) {
    ASSERT_EQ(platform::Random(kTopSeed).Value(), 1.0f);
    ASSERT_EQ(platform::Random(kBottomSeed).Value(), 0.0f);
    struct Bounds {
        float min;
        float max;
    };
    const Bounds cases[] = {
        {0.7f, 1.9f},         // same sign: 0.7 + (1.9 - 0.7) is above 1.9
        {-9.9f, 0.1f},        // opposite signs: -9.9 + (0.1 + 9.9) is above 0.1
        {1.9f, 0.7f},         // the ends in the other order
        {-FLT_MAX, FLT_MAX},  // max - min overflows
        {FLT_MAX, -FLT_MAX}, {2.5f, 2.5f},
    };
    for (const Bounds& b : cases) {
        SCOPED_TRACE(std::to_string(b.min) + " to " + std::to_string(b.max));
        const float top = platform::Random(kTopSeed).Range(b.min, b.max);
        const float bottom = platform::Random(kBottomSeed).Range(b.min, b.max);
        EXPECT_EQ(top, b.max);
        EXPECT_EQ(bottom, b.min);
        platform::Random random(99);
        for (int i = 0; i < 1000; ++i) {
            const float v = random.Range(b.min, b.max);
            ASSERT_GE(v, std::min(b.min, b.max));
            ASSERT_LE(v, std::max(b.min, b.max));
        }
    }
}

// A wall clock the test moves by hand.
struct FakeWallClock final : platform::TimeSource {
    double now = 1000.0;
    mutable int reads = 0;
    double Now() const override {
        ++reads;
        return now;
    }
};

// Stands for the work inside a frame: the wall clock moves while the frame runs.
struct FrameWork final : platform::FrameService {
    FakeWallClock* wall = nullptr;
    double seconds = 0.0;
    void RunStep() override { wall->now += seconds; }
};

class RealTimeClock : public test::WorldTest {
  protected:
    FakeWallClock wall;
    FrameWork work;
};

TEST_F(RealTimeClock, AFrameLastsFromItsStartToTheNextFramesStartAtMostAThirdOfASecond) {
    platform::Engine& engine = platform::Engine::Get();
    platform::GameClock& clock = engine.Clock();
    clock.SetFixedStep(0.0f);
    clock.SetTimeScale(0.5f);
    clock.SetTimeSource(&wall);
    clock.Reset();
    work.wall = &wall;
    engine.AddService(platform::FrameStep::Drawing, work);

    struct Frame {
        double inside;   // wall time spent in the frame
        double outside;  // then slept before the next one (the app's pacing)
        float lasts;     // the frame's unscaled duration, read at its end
    };
    const Frame frames[] = {
        {0.004, 0.0127, platform::GameClock::kDefaultStep},  // no earlier start to measure from
        {0.010, 0.040, 0.0167f},                             // the sleep before it counts
        {0.002, 0.600, 0.050f},
        {0.003, 0.020, 1.0f / 3.0f},  // started 0.602 s after the one before
        {0.001, 0.000, 0.023f},
    };
    float unscaled = 0.0f;
    for (const Frame& f : frames) {
        work.seconds = f.inside;
        engine.RunFrame();
        wall.now += f.outside;
        unscaled += f.lasts;
        EXPECT_NEAR(clock.UnscaledFrameTime(), f.lasts, 1e-5);
        EXPECT_NEAR(clock.FrameTime(), f.lasts * 0.5f, 1e-5);
        EXPECT_NEAR(clock.UnscaledTime(), unscaled, 1e-4);
        EXPECT_NEAR(clock.Time(), unscaled * 0.5f, 1e-4);
    }
    EXPECT_EQ(clock.FrameCount(), 5u);
}

TEST_F(RealTimeClock, AResetRestoresTheDefaultStepScaleAndWallClock) {
    platform::Engine& engine = platform::Engine::Get();
    engine.Clock().SetFixedStep(0.0f);
    engine.Clock().SetTimeScale(3.0f);
    engine.Clock().SetTimeSource(&wall);
    engine.RunFrames(2);
    const int readsBeforeReset = wall.reads;
    EXPECT_GT(readsBeforeReset, 0);

    engine.Reset();
    EXPECT_EQ(engine.Clock().FixedStep(), platform::GameClock::kDefaultStep);
    EXPECT_EQ(engine.Clock().TimeScale(), 1.0f);
    wall.now += 5.0;
    engine.RunFrames(3);
    EXPECT_EQ(wall.reads, readsBeforeReset) << "the test's clock is no longer read";
    EXPECT_NEAR(engine.Clock().Time(), 3 * platform::GameClock::kDefaultStep, 1e-6);
}

}  // namespace
