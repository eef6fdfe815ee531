/*
 * Checks how a curve evaluates between, on and outside its keys, and how it keeps its key list. A
 * table of cases feeds keys through AddKey and compares one value each. Two further tests cover
 * the indices returned by edits and a key list written through reflection, which does not pass
 * through AddKey.
 */
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "param_names.h"
#include "platform/animation/animation_curve.h"
#include "platform/authoring/reflection.h"

using platform::AnimationCurve;
using platform::Keyframe;

namespace {

struct CurveCase {
    const char* name;
    std::vector<Keyframe> keys;
    float time;
    float expected;
};

class CurveEvaluation : public ::testing::TestWithParam<CurveCase> {};

// Each key goes through AddKey, so the cases also rely on its sorting and on its refusal of equal
// times.
TEST_P(CurveEvaluation, MatchesTheHermiteSplineAndHoldsTheEnds) {
    const CurveCase& c = GetParam();
    AnimationCurve curve;
    for (const Keyframe& k : c.keys)
        curve.AddKey(k);
    EXPECT_NEAR(curve.Evaluate(c.time), c.expected, 1e-6f) << c.name;
}

// Keys given only time and value have flat tangents, so a span eases in and out: at 0.25 it is 3 *
// 0.0625 - 2 * 0.015625 = 0.15625.
const std::vector<Keyframe> kEase{{0, 0}, {1, 1}};
// Slopes equal to the chord make the spline a straight line; a span of 2 checks that the tangents
// are scaled by the distance between the keys.
const std::vector<Keyframe> kLine{{0, 0, 0.5f, 0.5f}, {2, 1, 0.5f, 0.5f}};
// The second span runs from 1 at time 1 to -1 at time 3, so time 2 is halfway and gives 0.
const std::vector<Keyframe> kThree{{0, 0}, {1, 1}, {3, -1}};
constexpr float kInf = std::numeric_limits<float>::infinity();

// With an infinite tangent the span holds its left value until the next key, so 0.9 still gives 2
// and not something near 5.
INSTANTIATE_TEST_SUITE_P(
    Cases, CurveEvaluation,
    ::testing::Values(
        CurveCase{"no keys", {}, 0.5f, 0.0f}, CurveCase{"one key before", {{2, 7}}, -5.0f, 7.0f},
        CurveCase{"one key after", {{2, 7}}, 9.0f, 7.0f},
        CurveCase{"before the first key", kEase, -1.0f, 0.0f},
        CurveCase{"on the first key", kEase, 0.0f, 0.0f},
        CurveCase{"ease at a quarter", kEase, 0.25f, 0.15625f}, CurveCase{"ease at half", kEase, 0.5f, 0.5f},
        CurveCase{"on the last key", kEase, 1.0f, 1.0f}, CurveCase{"after the last key", kEase, 2.0f, 1.0f},
        CurveCase{"tangents scale with the span", kLine, 0.5f, 0.25f},
        CurveCase{"second segment", kThree, 2.0f, 0.0f}, CurveCase{"middle key exactly", kThree, 1.0f, 1.0f},
        CurveCase{"infinite tangent steps", {{0, 2, 0, kInf}, {1, 5}}, 0.9f, 2.0f},
        CurveCase{"infinite time holds the end", kEase, kInf, 1.0f}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// AddKey returns the index where the key lands, or -1 when it refuses it. A NaN time cannot be
// ordered, so it is refused too.
TEST(AnimationCurve, KeysStaySortedAndOnePerTime) {
    AnimationCurve curve;
    EXPECT_EQ(curve.AddKey(1.0f, 10.0f), 0);
    EXPECT_EQ(curve.AddKey(0.0f, 5.0f), 0);
    EXPECT_EQ(curve.AddKey(0.5f, 7.0f), 1);
    EXPECT_EQ(curve.AddKey(0.5f, 99.0f), -1) << "a second key at the same time is refused";
    EXPECT_EQ(curve.AddKey(std::numeric_limits<float>::quiet_NaN(), 1.0f), -1);
    ASSERT_EQ(curve.Length(), 3u);
    EXPECT_EQ(curve[1], Keyframe(0.5f, 7.0f));

    // The times 0, 0.5, 1 become 0.5, 1, 2, and the moved key is now at index 2. Index 0 is then
    // the key at 0.5, which may not move onto 1. Removing it leaves two keys, so index 2 is out of
    // range.
    EXPECT_EQ(curve.MoveKey(0, Keyframe(2.0f, 1.0f)), 2) << "moved past the others";
    EXPECT_EQ(curve.MoveKey(0, Keyframe(1.0f, 0.0f)), -1) << "the time of another key";
    EXPECT_EQ(curve.MoveKey(5, Keyframe(3.0f, 0.0f)), -1);
    EXPECT_TRUE(curve.RemoveKey(0));
    EXPECT_FALSE(curve.RemoveKey(2));
    ASSERT_EQ(curve.Length(), 2u);
    EXPECT_FLOAT_EQ(curve.Keys()[0].time, 1.0f);
    EXPECT_FLOAT_EQ(curve.Keys()[1].time, 2.0f);
}

TEST(AnimationCurve, AuthoredKeysInAnyOrderEvaluateByTime) {
    // The authoring format writes the key list as it stands in the file.
    const platform::TypeInfo& type = platform::TypeRegistry::Of<AnimationCurve>();
    // The cast further down is valid only while "keys" is registered as a vector of Keyframe.
    ASSERT_TRUE(type.IsRecord());
    const platform::FieldInfo* keys = type.FindField("keys");
    ASSERT_NE(keys, nullptr);
    AnimationCurve curve;
    *static_cast<std::vector<Keyframe>*>(keys->AddressInRecord(&curve, type)) = {{1, 1}, {3, -1}, {0, 0}};
    // Sorted by time the values are 0, 1 and -1 at 0, 1 and 3, so the checks cover both held ends
    // and the middle of each span.
    EXPECT_FLOAT_EQ(curve.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(0.5f), 0.5f);
    EXPECT_FLOAT_EQ(curve.Evaluate(2.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Evaluate(4.0f), -1.0f);
}

}  // namespace
