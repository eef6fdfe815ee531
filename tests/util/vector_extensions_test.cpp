/*
 * Checks the 2D and 3D vector helpers against inputs small enough to work out by hand: closeness
 * within an epsilon, the angle of a direction, rotation by degrees, and picking or replacing
 * components. The angle cases form a table that runs as one named test per direction; the other
 * tests stand alone and share no state.
 */
#include <gtest/gtest.h>

#include <numbers>
#include <vector>

#include "param_names.h"
#include "util/vector_extensions.h"

namespace ext = Orvelle::Tools::Extensions;
using platform::Vector2;
using platform::Vector3;

namespace {

TEST(VectorExtensions, ApproximateIncludesTheEpsilonItself) {
    EXPECT_TRUE(ext::Approximate(Vector2{0, 0}, Vector2{12, 16}, 20.0f)) << "exactly 20 apart";
    EXPECT_TRUE(ext::Approximate(Vector2{5, 5}, Vector2{5, 25}, 20.0f));
    // 12² + 16.01² is about 400.32, so the distance is about 20.008, just past the limit.
    EXPECT_FALSE(ext::Approximate(Vector2{0, 0}, Vector2{12, 16.01f}, 20.0f));
    EXPECT_TRUE(ext::Approximate(Vector3{1, 1, 1}, Vector3{1, 13, 17}, 20.0f));
    EXPECT_FALSE(ext::Approximate(Vector3{0, 0, 0}, Vector3{0, 12, 16.01f}, 20.0f));
    EXPECT_TRUE(ext::Approximate(Vector2{3, 3}, Vector2{3, 3}, 0.0f));
}

struct AngleCase {
    Vector2 v;
    float degrees;
};

class LocalAngle : public ::testing::TestWithParam<AngleCase> {};

TEST_P(LocalAngle, IsInTheHalfOpenRangeAndAgreesWithRadians) {
    const AngleCase& c = GetParam();
    EXPECT_FLOAT_EQ(ext::LocalAngle(c.v), c.degrees);
    EXPECT_NEAR(ext::LocalAngleRad(c.v), c.degrees * std::numbers::pi_v<float> / 180.0f, 1e-6f);
}

// Negative zero is the delicate input: plain atan2 gives -180 degrees for {-2, -0.0f}, but 180 is
// expected, so the range excludes -180 and includes 180. The zero vector has no direction and must
// give 0.
INSTANTIATE_TEST_SUITE_P(Directions, LocalAngle,
                         ::testing::Values(AngleCase{{1, 0}, 0.0f}, AngleCase{{0, 3}, 90.0f},
                                           AngleCase{{0, -1}, -90.0f}, AngleCase{{-1, 0}, 180.0f},
                                           AngleCase{{-2, -0.0f}, 180.0f}, AngleCase{{0, 0}, 0.0f},
                                           AngleCase{{1, 1}, 45.0f}, AngleCase{{-1, -1}, -135.0f}),
                         [](const auto& info) {
                             return "X" + testing_support::Number(info.param.v.x) + "Y" +
                                    testing_support::Number(info.param.v.y);
                         });

TEST(VectorExtensions, RotateTurnsCounterClockwise) {
    const Vector2 quarter = ext::Rotate(Vector2{1, 0}, 90.0f);
    EXPECT_NEAR(quarter.x, 0.0f, 1e-6f);
    EXPECT_NEAR(quarter.y, 1.0f, 1e-6f);
    // A clockwise quarter turn maps (x, y) to (y, -x), so (2, 1) becomes (1, -2).
    const Vector2 back = ext::Rotate(Vector2{2, 1}, -90.0f);
    EXPECT_NEAR(back.x, 1.0f, 1e-6f);
    EXPECT_NEAR(back.y, -2.0f, 1e-6f);
}

TEST(VectorExtensions, ComponentPicksKeepTheOtherComponents) {
    const Vector3 v{1, 2, 3};
    EXPECT_EQ(ext::xy(v), (Vector2{1, 2}));
    EXPECT_EQ(ext::xz(v), (Vector2{1, 3}));
    EXPECT_EQ(ext::xy(v, 7, 8), (Vector3{7, 8, 3}));
    EXPECT_EQ(ext::xz(v, 7, 8), (Vector3{7, 2, 8}));
    EXPECT_EQ(ext::xyz(v, 7, 8, 9), (Vector3{7, 8, 9}));
}

}  // namespace
