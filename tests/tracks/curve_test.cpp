/*
 * Checks how a curve of nodes and handles is turned into a table of samples, and how that table
 * answers questions by share of length. ComputePath samples each segment and stores shares of the
 * total length; EvalLocal walks those shares to find a point, EvalWorld places the point by an
 * anchor, and ClosestNodeOnCurve goes the other way, from a point to a progress. The table is
 * built on first use but not refreshed after an edit, so tests that change nodes call ComputePath
 * again. Some tests damage the table on purpose to pin down what its end answers.
 */
#include "tracks/curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/quaternion.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "tracks/tween.h"
#include "world_test.h"

using Orvelle::Tools::Curve;
using platform::Quaternion;
using platform::Vector3;
using Type = Curve::NodeDataType;

namespace {

// Each axis is compared on its own, so a failure names the axis that is off.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// From (0, 0, 0) to (10, 0, 0), each handle a given share of the way along.
Curve Straight(float handleShare, int precision = 10) {
    // Handles are offsets from their node. A share of 1/3 puts the control points at x = 3.33 and
    // 6.67, where the Bézier moves evenly (x = 10t); a share of 0 puts them on the nodes, and the
    // motion starts and ends slowly.
    Curve curve;
    curve.precision = precision;
    curve.path.emplace_back(Vector3{0, 0, 0}, Vector3{}, Vector3{10 * handleShare, 0, 0}, Type::Hard,
                            "start");
    curve.path.emplace_back(Vector3{10, 0, 0}, Vector3{-10 * handleShare, 0, 0}, Vector3{}, Type::Hard,
                            "end");
    return curve;
}

TEST(CurveTable, HandlesAThirdAlongGiveSamplesOneApartAndALengthOfTen) {
    Curve curve = Straight(1.0f / 3.0f);
    curve.ComputePath();
    // A precision of 10 cuts the segment into ten steps, which need eleven samples.
    ASSERT_EQ(curve.preComputedPath.size(), 11u);
    EXPECT_NEAR(curve.PathLength(), 10.0f, 1e-4f);
    for (size_t i = 0; i < 11; ++i) {
        EXPECT_NEAR(curve.preComputedPath[i].position.x, static_cast<float>(i), 1e-4f) << i;
        // A sample holds the share of the length from itself to the next one: 1 of 10 is 0.1. The
        // last sample has no next one and holds 0.
        EXPECT_NEAR(curve.preComputedPath[i].lengthInProgress, i < 10 ? 0.1f : 0.0f, 1e-6f) << i;
    }
    EXPECT_EQ(curve.path[0].preComputedPathStart, 0);
    // The only segment belongs to its first node and is the whole length. The last node starts no
    // segment, so its length is 0.
    EXPECT_NEAR(curve.path[0].lengthInProgress, 1.0f, 1e-6f);
    EXPECT_EQ(curve.path[1].length, 0.0f);
}

TEST(CurveTable, EvaluatesByShareOfLengthFromStartToEnd) {
    Curve curve = Straight(1.0f / 3.0f);  // no ComputePath: the first evaluation builds the table
    struct Case {
        float progress;
        Vector3 expected;
    };
    // Progress outside 0 to 1 is held to the nearer end, and NaN counts as the start. 0.999999
    // gives 9.99999, within the tolerance of 10.
    const Case cases[] = {
        {0.35f, {3.5f, 0, 0}},   {0.0f, {0, 0, 0}},  {1.0f, {10, 0, 0}},
        {1.5f, {10, 0, 0}},      {-2.0f, {0, 0, 0}}, {std::numeric_limits<float>::quiet_NaN(), {0, 0, 0}},
        {0.999999f, {10, 0, 0}}, {0.5f, {5, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.progress);
        ExpectNear(curve.EvalLocal(c.progress), c.expected);
    }
    // Eight evaluations leave one table of eleven samples: later calls neither rebuild it at
    // another size nor append to it.
    EXPECT_EQ(curve.preComputedPath.size(), 11u);
}

TEST(CurveTable, HandlesOfNoLengthCrowdTheSamplesYetProgressStaysEvenAlongTheLength) {
    // With both handles on their nodes x = 10(3t² - 2t³), so t = 0.1 gives 0.28, while t from 0.5
    // to 0.6 covers 1.48.
    Curve curve = Straight(0.0f);
    curve.ComputePath();
    const auto& samples = curve.preComputedPath;
    EXPECT_LT(samples[1].position.x - samples[0].position.x, 0.5f);  // 0.28 apart at the ends
    EXPECT_GT(samples[6].position.x - samples[5].position.x, 1.4f);  // 1.5 apart in the middle
    EXPECT_NEAR(curve.PathLength(), 10.0f, 1e-4f);
    ExpectNear(curve.EvalLocal(0.5f), {5, 0, 0});
    // Read as the curve's t, 0.25 would give x = 1.56. As a share of length it is 2.5, found
    // between the samples at 2.16 and 3.52.
    ExpectNear(curve.EvalLocal(0.25f), {2.5f, 0, 0});
}

// A three-node curve that bends up and back down, evaluated at even shares of its length and
// measured against a dense brute-force walk of the same Bézier segments.
TEST(CurveTable, EvenProgressStepsAreEvenInArcLength) {
    Curve curve;
    curve.precision = 24;
    curve.path.emplace_back(Vector3{0, 0, 0}, Vector3{}, Vector3{2, 6, 0}, Type::Soft, "a");
    curve.path.emplace_back(Vector3{8, 2, 1}, Vector3{-3, 0, 0}, Vector3{3, 0, 0}, Type::Symmetry, "b");
    curve.path.emplace_back(Vector3{12, -4, 0}, Vector3{0, 5, 0}, Vector3{}, Type::Hard, "c");

    // The dense polyline and each of its points' arc length.
    std::vector<Vector3> dense;
    std::vector<double> arc;
    constexpr int kSteps = 20000;
    for (size_t s = 0; s + 1 < curve.path.size(); ++s) {
        const Curve::NodeData& a = curve.path[s];
        const Curve::NodeData& b = curve.path[s + 1];
        // Later segments start at step 1, because their step 0 is the joint already stored as the
        // end of the segment before.
        for (int j = s == 0 ? 0 : 1; j <= kSteps; ++j) {
            // The Bézier takes control points in the same space as the nodes, so each handle
            // offset is added to its node's position.
            const Vector3 p = Orvelle::Utils::Tween::Bezier_Quadratic(
                a.position, b.position, a.position + a.controle_n, b.position + b.controle_p,
                static_cast<float>(j) / kSteps);
            // A running sum of chord lengths, kept in step with dense: arc[i] is the distance
            // walked up to dense[i]. Doubles keep 40000 small additions from drifting.
            arc.push_back(dense.empty() ? 0.0 : arc.back() + Vector3::Distance(dense.back(), p));
            dense.push_back(p);
        }
    }
    const double total = arc.back();
    curve.ComputePath();
    // The table's 24 chords a segment cut the bends slightly short, so the two lengths agree to
    // half a percent rather than exactly.
    EXPECT_NEAR(curve.PathLength() / total, 1.0, 0.005);

    for (int k = 0; k <= 20; ++k) {
        const float progress = static_cast<float>(k) / 20.0f;
        const Vector3 point = curve.EvalLocal(progress);
        // The nearest dense point shows where on the curve the answer lies. Its distance proves
        // the answer is on the curve, and its arc length proves the progress was even.
        size_t nearest = 0;
        for (size_t i = 1; i < dense.size(); ++i) {
            if ((dense[i] - point).SqrLength() < (dense[nearest] - point).SqrLength()) nearest = i;
        }
        EXPECT_LT((dense[nearest] - point).Length(), 0.05f) << "off the curve at " << progress;
        EXPECT_NEAR(arc[nearest] / total, progress, 0.005) << "at " << progress;
    }
}

// What the table's end answers when the fractions do not add up to 1, when a segment's start
// does not fit the table, and when the path has no length, one node or none: always a point of
// the table (or a node), never one past it, never NaN.
TEST(CurveTable, TheEndOfTheTableIsNeverReadPast) {
    Curve shortfall = Straight(1.0f / 3.0f);
    shortfall.ComputePath();
    for (Curve::ComputedPath& sample : shortfall.preComputedPath)
        sample.lengthInProgress *= 0.9f;
    // The node's share is scaled along with its samples, so both levels add up to 0.9. Progress
    // 0.95 and 1.0 then lie beyond all the shares and get the last sample.
    shortfall.path[0].lengthInProgress *= 0.9f;
    EXPECT_EQ(shortfall.EvalLocal(1.0f), (Vector3{10, 0, 0}));
    EXPECT_EQ(shortfall.EvalLocal(0.95f), (Vector3{10, 0, 0}));

    Curve stale = Straight(1.0f / 3.0f);
    stale.ComputePath();
    // The table has eleven samples, so a start of 1000 is past its end and gives the last point. A
    // negative start is taken as 0, and the walk finds the usual middle.
    stale.path[0].preComputedPathStart = 1000;
    EXPECT_EQ(stale.EvalLocal(0.5f), (Vector3{10, 0, 0}));
    stale.path[0].preComputedPathStart = -7;
    ExpectNear(stale.EvalLocal(0.5f), {5, 0, 0});

    Curve threeSegments;
    for (int i = 0; i < 4; ++i)
        threeSegments.path.emplace_back(Vector3{static_cast<float>(i), 0, 0}, Vector3{}, Vector3{},
                                        Type::Hard, "");
    threeSegments.ComputePath();
    // Each of the three segments had a third of the length. With two of them at zero, only 1/3 is
    // left to use up a progress of 1.
    threeSegments.path[1].lengthInProgress = 0.0f;  // the segment walk would run past the last node
    threeSegments.path[2].lengthInProgress = 0.0f;
    EXPECT_EQ(threeSegments.EvalLocal(1.0f), (Vector3{3, 0, 0}));

    Curve still;  // every node in one place (at t = 0, 0.5 and 1, where the samples are exact)
    still.precision = 2;
    still.path.assign(3, Curve::NodeData(Vector3{2, 2, 2}, Vector3{}, Vector3{}, Type::Hard, ""));
    still.ComputePath();
    // Shares are parts of the total length, which is 0 here; they must come out as 0, since 0
    // divided by 0 would spread NaN into each evaluation.
    EXPECT_EQ(still.PathLength(), 0.0f);
    for (const Curve::ComputedPath& sample : still.preComputedPath)
        EXPECT_EQ(sample.lengthInProgress, 0.0f);
    for (const float progress : {0.0f, 0.5f, 1.0f})
        EXPECT_EQ(still.EvalLocal(progress), (Vector3{2, 2, 2}));

    Curve single;
    // One node makes no segment: the node itself is the answer, the table stays empty and the
    // closest progress is 0.
    single.path.emplace_back(Vector3{4, 5, 6}, Vector3{}, Vector3{}, Type::Hard, "alone");
    EXPECT_EQ(single.EvalLocal(0.5f), (Vector3{4, 5, 6}));
    EXPECT_TRUE(single.preComputedPath.empty());
    EXPECT_EQ(single.ClosestNodeOnCurve(Vector3{}, Quaternion::Identity(), Vector3{1, 1, 1}), 0.0f);

    Curve none;
    EXPECT_EQ(none.EvalLocal(1.0f), (Vector3{}));

    Curve coarse = Straight(0.0f, /*precision=*/0);  // taken as 1: a chord, up to the last node
    coarse.ComputePath();
    ASSERT_EQ(coarse.preComputedPath.size(), 2u);
    EXPECT_TRUE(Finite(coarse.EvalLocal(0.3f)));
    ExpectNear(coarse.EvalLocal(0.3f), {3, 0, 0});
    ExpectNear(coarse.EvalLocal(1.0f), {10, 0, 0});
}

class CurveAnchor : public test::WorldTest {};

TEST_F(CurveAnchor, WorldPointsAndTheClosestSampleFollowTheAnchor) {
    Curve curve = Straight(1.0f / 3.0f);
    // The answer is the progress of the nearest sample, not of the nearest point between samples:
    // x = 5.2 goes to the sample at 5 and gives 0.5, not 0.52. Points beyond the ends give 0 or 1.
    EXPECT_NEAR(curve.ClosestNodeOnCurve(Vector3{}, Quaternion::Identity(), Vector3{5.2f, 0.3f, 0}), 0.5f,
                1e-5f);
    EXPECT_EQ(curve.ClosestNodeOnCurve(Vector3{}, Quaternion::Identity(), Vector3{-5, 0, 0}), 0.0f);
    EXPECT_NEAR(curve.ClosestNodeOnCurve(Vector3{}, Quaternion::Identity(), Vector3{50, 0, 0}), 1.0f, 1e-5f);

    platform::SceneObject& anchor = platform::SceneObject::Create("anchor");
    anchor.GetTransform().SetPosition(Vector3{5, 0, 0});
    anchor.GetTransform().SetRotation(Quaternion::Euler(Vector3{0, 0, 90}));  // +x turns to +y
    // The local point is turned first and then shifted: (5, 0, 0) becomes (0, 5, 0), then (5, 5,
    // 0).
    ExpectNear(curve.EvalWorld(&anchor, 0.5f), {5, 5, 0});
    ExpectNear(curve.EvalWorld(Vector3{5, 0, 0}, Quaternion::Euler(Vector3{0, 0, 90}), 0.2f), {5, 2, 0});
    // The way back: taking off the anchor's position leaves (0.1, 3.1, 0), and undoing the turn
    // gives (3.1, -0.1, 0), nearest to the sample at 3.
    EXPECT_NEAR(curve.ClosestNodeOnCurve(&anchor, Vector3{5.1f, 3.1f, 0}), 0.3f, 1e-5f);

    // A missing anchor is the world origin.
    ExpectNear(curve.EvalWorld(static_cast<const platform::SceneObject*>(nullptr), 0.5f), {5, 0, 0});
    // The cast gives the null a pointer type, which picks the overload that takes an anchor.
    EXPECT_NEAR(
        curve.ClosestNodeOnCurve(static_cast<const platform::SceneObject*>(nullptr), Vector3{7, 0, 0}), 0.7f,
        1e-5f);
}

TEST(CurveEditing, TheOtherHandleFollowsTheNodeType) {
    struct Case {
        Type type;
        Vector3 notMoved;
    };
    const Vector3 moved{2, 0, 0};
    // The other handle starts as (0, 3, 0). Hard leaves it alone; Soft turns it opposite the moved
    // one but keeps its length of 3; Symmetry mirrors the moved one, length included; a value
    // outside the enum gives zero.
    const Case cases[] = {
        {Type::Hard, {0, 3, 0}},
        {Type::Soft, {-3, 0, 0}},
        {Type::Symmetry, {-2, 0, 0}},
        {static_cast<Type>(7), {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        EXPECT_EQ(Curve::MovedControle_s(moved, Vector3{0, 3, 0}, c.type), c.notMoved);

        Curve curve = Straight(0.0f);
        curve.ComputePath();
        curve.path[0].type = c.type;
        curve.path[0].controle_p = Vector3{0, 3, 0};
        // Cleared first, so that the flag checked below can only come from the edit.
        curve.path[0].isDirty = false;
        curve.MovedControle_Next(0, moved);
        EXPECT_EQ(curve.path[0].controle_n, moved);
        EXPECT_EQ(curve.path[0].controle_p, c.notMoved);
        EXPECT_TRUE(curve.path[0].isDirty);

        // The static form works on a single node and hands back the result. Here the previous
        // handle is the one moved, so the next handle must follow by the same rules.
        const Curve::NodeData data =
            Curve::MovedControle_Previous(Curve::NodeData({}, moved, Vector3{0, 3, 0}, c.type, "n"), moved);
        EXPECT_EQ(data.controle_p, moved);
        EXPECT_EQ(data.controle_n, c.notMoved);
    }
}

TEST(CurveEditing, NodeEditsMarkTheNodeAndRefuseIndicesOutsideThePath) {
    Curve curve = Straight(0.0f);
    curve.ComputePath();
    const std::vector<Curve::ComputedPath> table = curve.preComputedPath;
    curve.path[1].isDirty = false;
    curve.MoveNode(1, Vector3{20, 0, 0});
    EXPECT_EQ(curve.path[1].position, (Vector3{20, 0, 0}));
    EXPECT_TRUE(curve.path[1].isDirty);
    EXPECT_EQ(curve.preComputedPath.size(), table.size());
    EXPECT_EQ(curve.EvalLocal(1.0f), (Vector3{10, 0, 0})) << "the table waits for ComputePath";
    curve.ComputePath();
    EXPECT_EQ(curve.EvalLocal(1.0f), (Vector3{20, 0, 0}));
    curve.SwitchNodeType(0, Type::Symmetry);
    EXPECT_EQ(curve.path[0].type, Type::Symmetry);
    EXPECT_EQ(Curve::MoveNode(curve.path[0], Vector3{1, 1, 1}).position, (Vector3{1, 1, 1}));

    platform::log::Capture log;
    // Index 2 is one past the end of a two-node path, -1 is below it and 5 far above. Each refused
    // edit logs one line, and the node moved earlier keeps its position.
    curve.MoveNode(2, Vector3{1, 1, 1});
    curve.MovedControle_Previous(-1, Vector3{1, 1, 1});
    curve.SwitchNodeType(5, Type::Soft);
    ASSERT_EQ(log.Lines().size(), 3u);
    EXPECT_TRUE(log.Contains("Curve.MoveNode: there is no node 2 in a path of 2 nodes"));
    EXPECT_TRUE(log.Contains("Curve.MovedControle_Previous: there is no node -1 in a path of 2 nodes"));
    EXPECT_EQ(curve.path[1].position, (Vector3{20, 0, 0}));
}

}  // namespace
