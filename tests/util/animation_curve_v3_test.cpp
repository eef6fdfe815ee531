#include <gtest/gtest.h>

#include "util/animation_curve_v3.h"

using Orvelle::Tools::Property::AnimationCurveV3;
using platform::Vector3;

namespace {

TEST(AnimationCurveV3, DefaultCurvesEaseFromZeroToOne) {
    const AnimationCurveV3 curve;
    EXPECT_EQ(curve.Evaluate(0.5f), (Vector3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(curve.Evaluate(2.0f), (Vector3{1, 1, 1}));
    EXPECT_EQ(curve.Evaluate(-1.0f), (Vector3{0, 0, 0}));
    const Vector3 quarter = curve.Evaluate(0.25f);
    EXPECT_FLOAT_EQ(quarter.y, 3 * 0.0625f - 2 * 0.015625f);
}

TEST(AnimationCurveV3, AccessorsAreTheCurvesThemselves) {
    AnimationCurveV3 curve;
    curve.y().AddKey(2.0f, 5.0f);
    curve.z().ClearKeys();
    curve.z().AddKey(0.0f, -3.0f);
    const Vector3 v = curve.Evaluate(2.0f);
    EXPECT_FLOAT_EQ(v.x, 1.0f);
    EXPECT_FLOAT_EQ(v.y, 5.0f);
    EXPECT_FLOAT_EQ(v.z, -3.0f);
}

}  // namespace
