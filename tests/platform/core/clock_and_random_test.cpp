#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/random.h"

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

}  // namespace
