/*
 * Checks the line itself: how authored nodes are flattened into break nodes, how places on the
 * polyline become world points, how the closest break node and line are found, and how lines are
 * merged end to end. Break nodes stay in the line's own space and carry the length to the next
 * one, while searches and merges compare world points. A line is flattened and registered as soon
 * as it is made, so no frame has to run. The order in which a test makes its lines matters,
 * because the first registered wins a tie.
 */
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/engine.h"
#include "tracks_fixture.h"

namespace tracks_test {
namespace {

// Changes a copy, which lets a Point or a Linear node, both of mode Free, start another kind of
// segment.
Line::Node WithMode(Line::Node node, Mode mode) {
    node.mode = mode;
    return node;
}

// One break node the flattening must produce.
struct Spot {
    size_t index;
    Vector3 position;
    // Length to the next break node, unscaled: the scale of 2 used in the test must not show in
    // it. It is 0 at the last sample of a curve.
    float distance;
};

struct FlattenCase {
    std::string name;
    std::vector<Line::Node> nodes;
    int breakPrecision;
    // The number of break nodes is also the segment count: a straight segment adds one, a curve
    // adds all its samples.
    size_t count;
    std::vector<Spot> spots;
};

class Flattening : public test::WorldTest, public ::testing::WithParamInterface<FlattenCase> {};

TEST_P(Flattening, GivesTheBreakNodesAndLengthsOfEachSegment) {
    const FlattenCase& c = GetParam();
    // Moved and scaled: break nodes stay in the line's own space.
    Line& line = MakeLine(c.nodes, LineSetup().At({100, -3, 0}).Scale({2, 2, 2}).Precision(c.breakPrecision));
    // ASSERT, because the loop indexes the break nodes by the expected spots and would read past
    // the end of a shorter list.
    ASSERT_EQ(line.segmentCount(), static_cast<int>(c.count));
    for (const Spot& spot : c.spots) {
        SCOPED_TRACE("break node " + std::to_string(spot.index));
        const Line::SmallNode& node = line.BreakNodes()[spot.index];
        EXPECT_TRUE(Near(node.position, spot.position, 1e-4f));
        EXPECT_NEAR(node.distance, spot.distance, 1e-4f);
    }
}

const Vector3 kO{0, 0, 0};
// At precision 25 the samples are 9 / 25 = 0.36 apart, so break node 13 stands at 13 * 0.36 =
// 4.68.
const Vector3 kNine{9, 0, 0};

// Precision 25 gives a curve 26 break nodes, but 1, 2 and 5 give two more than their value, since
// the end is sampled twice: at 2 the samples are 0, 0.5, 1 and 1. Where a straight segment follows
// a curve the joint appears twice, as break node 25 closing the curve with length 0 and as 26
// starting the straight part with length 5. The far end of a straight segment gets no break node,
// so that line has 27 and not 28.
INSTANTIATE_TEST_SUITE_P(
    Cases, Flattening,
    ::testing::Values(
        FlattenCase{"a straight segment is its first node",
                    {Straight({0, 0, 0}), Point({3, 4, 0})},
                    25,
                    1,
                    {{0, {0, 0, 0}, 5.0f}}},
        FlattenCase{
            "a curve at the default precision",
            Linear(kO, kNine),
            25,
            26,
            {{0, kO, 0.36f}, {13, {4.68f, 0, 0}, 0.36f}, {24, {8.64f, 0, 0}, 0.36f}, {25, kNine, 0.0f}}},
        FlattenCase{
            "a curve then a straight segment",
            {Linear(kO, kNine)[0], WithMode(Linear(kO, kNine)[1], Mode::TagentNext), Point({9, 5, 0})},
            25,
            27,
            {{24, {8.64f, 0, 0}, 0.36f}, {25, kNine, 0.0f}, {26, kNine, 5.0f}}},
        FlattenCase{"two straight segments",
                    {Straight({0, 0, 0}), WithMode(Point({2, 0, 0}), Mode::TagentNext), Point({2, 3, 0})},
                    25,
                    2,
                    {{0, {0, 0, 0}, 2.0f}, {1, {2, 0, 0}, 3.0f}}},
        FlattenCase{"precision 2 samples the end twice",
                    Linear(kO, kNine),
                    2,
                    4,
                    {{0, kO, 4.5f}, {1, {4.5f, 0, 0}, 4.5f}, {2, kNine, 0.0f}, {3, kNine, 0.0f}}},
        FlattenCase{"a symmetrical node starts a curve, precision 5 samples the end twice",
                    {WithMode(Linear(kO, kNine)[0], Mode::Symmetrical), Linear(kO, kNine)[1]},
                    5,
                    7,
                    {{4, {7.2f, 0, 0}, 1.8f}, {5, kNine, 0.0f}, {6, kNine, 0.0f}}},
        FlattenCase{"a previous-tangent node starts a curve",
                    {WithMode(Linear(kO, kNine)[0], Mode::TagentPrev), Linear(kO, kNine)[1]},
                    25,
                    26,
                    {{1, {0.36f, 0, 0}, 0.36f}}},
        FlattenCase{"a precision below 1 samples as 1",
                    Linear(kO, kNine),
                    0,
                    3,
                    {{0, kO, 9.0f}, {1, kNine, 0.0f}, {2, kNine, 0.0f}}},
        FlattenCase{"repeated nodes give a line of length 0",
                    {Point({1, 1, 0}), Point({1, 1, 0})},
                    25,
                    26,
                    {{0, {1, 1, 0}, 0.0f}, {25, {1, 1, 0}, 0.0f}}},
        FlattenCase{"one node", {Point({1, 1, 0})}, 25, 0, {}}, FlattenCase{"no nodes", {}, 25, 0, {}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

class LineTest : public test::WorldTest {};

TEST_F(LineTest, BezierPointsFollowTheArgumentOrderAndClampTheParameter) {
    const Vector3 a{0, 0, 0}, b{8, 0, 0}, c{0, 8, 0}, d{8, 8, 0};
    EXPECT_EQ(Line::GetBezierPositionAt(a, b, c, d, 0.0f), a);
    EXPECT_EQ(Line::GetBezierPositionAt(a, b, c, d, 1.0f), d);
    EXPECT_EQ(Line::GetBezierPositionAt(a, b, c, d, -2.0f), a);
    EXPECT_EQ(Line::GetBezierPositionAt(a, b, c, d, 3.0f), d);
    // (a + 3b + 3c + d) / 8
    EXPECT_TRUE(Near(Line::GetBezierPositionAt(a, b, c, d, 0.5f), Vector3{4, 4, 0}, 1e-6f));
    // The weights are 27, 27, 9 and 1 over 64: x = (27 * 8 + 8) / 64 = 3.5 and y = (9 * 8 + 8) /
    // 64 = 1.25. At 0.5 b and c weigh the same, so swapping them would go unseen; here it would
    // swap x and y.
    EXPECT_TRUE(Near(Line::GetBezierPositionAt(a, b, c, d, 0.25f), Vector3{3.5f, 1.25f, 0}, 1e-6f));
}

TEST_F(LineTest, NodeCopiesKeepTheShapeAndCarryItThroughTransforms) {
    Line::Node from = Curve({1, 0, 0}, {0, 1, 0}, {2, 1, 0});
    from.mode = Mode::TagentPrev;
    from.isInit = true;
    from.lengthToNext = 3.0f;
    // Keeps the mode and the control points but puts isInit and lengthToNext back to false and 0,
    // unlike the plain copy checked below.
    const Line::Node shape(from, Line::Node::ShapeOnly{});
    EXPECT_EQ(shape.mode, Mode::TagentPrev);
    EXPECT_EQ(shape.tangentRight, (Vector3{2, 1, 0}));
    EXPECT_FALSE(shape.isInit);
    EXPECT_EQ(shape.lengthToNext, 0.0f);
    EXPECT_TRUE(Line::Node(from).isInit) << "the copy constructor copies everything";

    auto& moved = platform::SceneObject::Create("moved");
    moved.GetTransform().SetPosition({10, 0, 0});
    auto& scaled = platform::SceneObject::Create("scaled");
    scaled.GetTransform().SetLocalScale({2, 2, 2});
    // The first transform carries the position and the second the control points; two different
    // ones tell them apart. The position is moved to 1 + 10 = 11 but not scaled, and (2, 1, 0) is
    // scaled to (4, 2, 0) but not moved.
    const Line::Node carried(from, moved.GetTransform(), scaled.GetTransform());
    EXPECT_EQ(carried.mode, Mode::TagentPrev);
    EXPECT_EQ(carried.position, (Vector3{11, 0, 0}));
    EXPECT_EQ(carried.tangentLeft, (Vector3{0, 2, 0}));
    EXPECT_EQ(carried.tangentRight, (Vector3{4, 2, 0}));
}

TEST_F(LineTest, WorldPositionsInterpolateASegmentAndClampWhatLiesOutside) {
    // Break nodes (0, 0) and (2, 0) of length 2 each; the last small segment ends at (2, 2).
    Line& line =
        MakeLine({Straight({0, 0, 0}), WithMode(Point({2, 0, 0}), Mode::TagentNext), Point({2, 2, 0})},
                 LineSetup().At({10, 0, 0}).Scale({2, 2, 2}));
    struct Sample {
        float progression;
        int segment;
        Vector3 world;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // World x is 10 + 2 * local x, so the middle of segment 0 is 10 + 2 * 1 = 12. Fractions are
    // clamped to 0 to 1, and NaN counts as 0, which gives the start of segment 1.
    const Sample samples[] = {
        {0.0f, 0, {10, 0, 0}},  {0.5f, 0, {12, 0, 0}}, {1.0f, 0, {14, 0, 0}},
        {0.5f, 1, {14, 2, 0}},  {1.0f, 1, {14, 4, 0}},  // the last segment ends at the last node
        {-3.0f, 0, {10, 0, 0}}, {2.0f, 0, {14, 0, 0}}, {nan, 1, {14, 0, 0}},
        {0.5f, 7, {14, 0, 0}},  // past the last break node: the end of the one before it
        {0.5f, -1, {10, 0, 0}},
    };
    for (const Sample& s : samples) {
        SCOPED_TRACE(std::to_string(s.progression) + " of segment " + std::to_string(s.segment));
        EXPECT_TRUE(Near(line.GetWorldPosition(s.progression, s.segment), s.world, 1e-5f));
    }

    // A two-node straight line: the middle of its one segment is the world midpoint.
    Line& straight = MakeLine({Straight({0, 0, 0}), Point({4, 2, 0})}, LineSetup().At({1, 1, 0}));
    EXPECT_TRUE(Near(straight.GetWorldPosition(0.5f, 0), Vector3{3, 2, 0}, 1e-6f));
}

TEST_F(LineTest, LinesWithoutBreakNodesAnswerFinitePointsAndNeverAClosestNode) {
    Line& empty = MakeLine({}, LineSetup().At({5, 5, 0}));
    Line& single = MakeLine({Point({1, 2, 0})}, LineSetup().At({5, 5, 0}));
    // With nothing to interpolate, a line without nodes answers its own position, and one with a
    // single node answers that node in the world: (1, 2) + (5, 5) = (6, 7).
    EXPECT_TRUE(Near(empty.GetWorldPosition(0.5f, 3), Vector3{5, 5, 0}, 0.0f));
    EXPECT_TRUE(Near(single.GetWorldPosition(0.5f, 3), Vector3{6, 7, 0}, 0.0f));
    for (const Line* line : {&empty, &single}) {
        // Neither 9 nor 0.5 is an expected result, so the checks prove that a failed search
        // overwrites both.
        int segment = 9;
        float position = 0.5f;
        EXPECT_EQ(line->FindClosestPosition({5, 5, 0}, segment, position), FLT_MAX);
        EXPECT_EQ(segment, -1);
        EXPECT_EQ(position, 0.0f);
    }
    int segment = 9;
    float position = 0.5f;
    EXPECT_EQ(Line::FindClosestLine({5, 5, 0}, segment, position), nullptr) << "no line qualifies";
    EXPECT_EQ(segment, -1);
    EXPECT_EQ(position, 0.0f);
    EXPECT_EQ(empty.WorldPositionToSegment({5, 5, 0}), -1);
}

TEST_F(LineTest, TheClosestBreakNodeIsMeasuredInTheWorldAndTheFirstWinsTies) {
    Line& line =
        MakeLine({Straight({0, 0, 0}), WithMode(Point({2, 0, 0}), Mode::TagentNext), Point({2, 2, 0})},
                 LineSetup().At({0, 1, 0}).Scale({2, 2, 2}));
    int segment = -1;
    float position = 0.7f;
    // World break nodes (0, 1) and (4, 1): (2, 1) is as far from both.
    EXPECT_FLOAT_EQ(line.FindClosestPosition({2, 1, 0}, segment, position), 4.0f);
    EXPECT_EQ(segment, 0);
    EXPECT_EQ(position, 0.0f);
    // The polyline ends at (4, 5), only 1 away, but a straight segment's end is no break node. The
    // one at (4, 1) is found instead, 3 away, hence 9.
    EXPECT_FLOAT_EQ(line.FindClosestPosition({4, 4, 0}, segment, position), 9.0f);
    EXPECT_EQ(segment, 1);
}

TEST_F(LineTest, TheClosestLineIsTheFirstRegisteredOnTiesAndOnlyWhileRegistered) {
    Line& first = MakeLine(Linear({0, 1, 0}, {4, 1, 0}));
    Line& second = MakeLine(Linear({0, -1, 0}, {4, -1, 0}));
    MakeLine(Linear({0, 5, 0}, {4, 5, 0}), LineSetup().Global(false));  // the closest, but not global
    EXPECT_EQ(Line::GlobalLines().size(), 2u);
    EXPECT_EQ(Line::AllLines().size(), 3u);

    int segment = -1;
    float position = 0.0f;
    EXPECT_EQ(Line::FindClosestLine({2, 0, 0}, segment, position), &first);
    // Samples are 4 / 25 = 0.16 apart, so x 2 lies midway between break node 12 at 1.92 and 13 at
    // 2.08. Float rounding settles it as 13.
    EXPECT_EQ(segment, 13);
    EXPECT_EQ(Line::FindClosestLine({2, -0.5f, 0}, segment, position), &second);
    // The line at y 5 is just 1 away, but the search covers global lines only, and y 1 is closer
    // than y -1.
    EXPECT_EQ(Line::FindClosestLine({2, 6, 0}, segment, position), &first);

    // Disabling takes the line out of both lists and enabling does not put it back, so they shrink
    // from 2 and 3 to 1 and 2.
    first.SetEnabled(false);
    first.SetEnabled(true);  // does not register again
    EXPECT_EQ(Line::FindClosestLine({2, 0, 0}, segment, position), &second);
    EXPECT_EQ(Line::GlobalLines().size(), 1u);
    EXPECT_EQ(Line::AllLines().size(), 2u);

    platform::DestroyImmediate(&second.GetSceneObject());
    // The one line left is not global, so the search finds nothing although AllLines still holds
    // it.
    EXPECT_EQ(Line::FindClosestLine({2, 0, 0}, segment, position), nullptr);
    EXPECT_EQ(Line::AllLines().size(), 1u);
}

TEST_F(LineTest, EndsCloserThanHalfAUnitMergeAndFartherOnesDoNot) {
    struct Gap {
        const char* name;
        Vector3 otherStart;
        Vector3 otherEnd;
        bool merges;
    };
    // This line ends at (4, 0).
    const Gap gaps[] = {
        {"start 0.4 away", {4, 0.4f, 0}, {4, 3, 0}, true},
        {"start 0.6 away", {4, 0.6f, 0}, {4, 3, 0}, false},
        {"end 0.4 away", {4, 3, 0}, {4.4f, 0, 0}, true},
        {"end 0.6 away", {4, 3, 0}, {4.6f, 0, 0}, false},
        {"only its start touches the other's end", {-5, 0, 0}, {0, 0.1f, 0}, false},
    };
    for (const Gap& gap : gaps) {
        SCOPED_TRACE(gap.name);
        // Without the reset, lines from earlier cases would still stand near (4, 0) and could be
        // merged as well.
        platform::Engine::Get().Reset();
        Line& line = Tenths({0, 0, 0}, {4, 0, 0});
        Line& other = Tenths(gap.otherStart, gap.otherEnd);
        line.TryMerge();
        // The other's break node at the joint is dropped, which gives 11 + 11 - 1 = 21. The taken
        // line is left without break nodes and points to its taker.
        EXPECT_EQ(line.segmentCount(), gap.merges ? 21 : 11);
        EXPECT_EQ(other.segmentCount(), gap.merges ? 0 : 11);
        EXPECT_EQ(other.realRef(), gap.merges ? &line : nullptr);
        EXPECT_EQ(line.realRef(), nullptr);
    }
}

TEST_F(LineTest, AMergedPolylineIsCarriedIntoTheTakersSpaceAndEndsWhereTheOtherEnded) {
    Line& line =
        MakeLine(Linear({0, 0, 0}, {2, 0, 0}), LineSetup().At({10, 0, 0}).Scale({2, 2, 2}).Precision(10));
    Tenths({0, 0, 0}, {0, 3, 0}, {14, 0.2f, 0});  // starts 0.2 above the world end (14, 0)
    line.TryMerge();
    ASSERT_EQ(line.segmentCount(), 21);
    const std::vector<Line::SmallNode>& nodes = line.BreakNodes();
    EXPECT_NEAR(nodes[10].distance, 0.3f, 1e-5f) << "the joint takes the length of the other's first segment";
    // From the world into the taker's space: x = (14 - 10) / 2 = 2 and y = 0.5 / 2 = 0.25.
    EXPECT_TRUE(Near(nodes[11].position, Vector3{2, 0.25f, 0}, 1e-5f))
        << "world (14, 0.5) in the taker's space";
    // The length is not converted along with the position: it stays the 0.3 of the line it came
    // from.
    EXPECT_NEAR(nodes[11].distance, 0.3f, 1e-5f);
    // Index 15 is the other's break node 5, at y 0.2 + 5 * 0.3 = 1.7; half a step more gives 1.85.
    EXPECT_TRUE(Near(line.GetWorldPosition(0.5f, 15), Vector3{14, 1.85f, 0}, 1e-5f));
    EXPECT_TRUE(Near(line.GetWorldPosition(1.0f, 20), Vector3{14, 3.2f, 0}, 1e-5f));
    // An index past the end answers the last break node. Here that is the true end, because a
    // curve's last sample lies on it.
    EXPECT_TRUE(Near(line.GetWorldPosition(1.0f, 99), Vector3{14, 3.2f, 0}, 1e-5f));
}

TEST_F(LineTest, ALineWhoseEndMeetsThisEndIsMergedReversedWithItsLengthsMovedAlong) {
    Line& line = Tenths({0, 0, 0}, {4, 0, 0});
    // Two curves (3 to 2, then 2 to 0), each sampled at 0, 0.5, 1 and 1 again.
    std::vector<Line::Node> nodes = Linear({4, 3, 0}, {4, 2, 0});
    // Linear leaves this control point on the node itself. A third of the way down to y 0 keeps
    // the second curve evenly sampled, so its lengths are 1 and 1.
    nodes[1].tangentRight = {4, 2 - 2.0f / 3.0f, 0};
    nodes.push_back(Curve({4, 0, 0}, {4, 2.0f / 3.0f, 0}, {4, 0, 0}));
    Line& other = MakeLine(nodes, LineSetup().Precision(2));
    ASSERT_EQ(other.segmentCount(), 8);
    line.TryMerge();
    ASSERT_EQ(line.segmentCount(), 18);
    EXPECT_EQ(other.realRef(), &line);
    // Reversed: y = 0, 0, 1, 2, 2, 2, 2.5, 3; the first is dropped, it is this line's end.
    const float ys[] = {0, 1, 2, 2, 2, 2.5f, 3};
    // A length belongs to the way to the next break node, so in reversed order each one takes the
    // length of its former predecessor. The one at y 0 had 0 and now takes the 1 that led down
    // from y 1. The last has no predecessor left.
    const float lengths[] = {1, 1, 0, 0, 0.5f, 0.5f, 0.5f};  // the last keeps its own
    const std::vector<Line::SmallNode>& merged = line.BreakNodes();
    EXPECT_NEAR(merged[10].distance, 0.0f, 1e-6f);
    for (size_t i = 0; i < 7; ++i) {
        SCOPED_TRACE("appended break node " + std::to_string(i));
        EXPECT_TRUE(Near(merged[11 + i].position, Vector3{4, ys[i], 0}, 1e-5f));
        EXPECT_NEAR(merged[11 + i].distance, lengths[i], 1e-5f);
    }
    EXPECT_TRUE(Near(line.GetWorldPosition(1.0f, 17), Vector3{4, 3, 0}, 1e-5f))
        << "ends at the other's start";
}

TEST_F(LineTest, OneMergeJoinsAChainWhateverTheRegistrationOrder) {
    Line& first = Tenths({0, 0, 0}, {4, 0, 0});
    // Registered before the line it attaches to and not touching (4, 0), so the search has to go
    // on after second is taken and the end has moved to (4, 4).
    Line& third = Tenths({4, 4, 0}, {0, 4, 0});
    Line& second = Tenths({4, 0, 0}, {4, 4, 0});
    // Starts exactly where the chain ends, at (0, 4), so only its missing global flag keeps it
    // from being merged.
    Line& local = MakeLine(Linear({0, 4, 0}, {0, 8, 0}), LineSetup().Global(false));
    first.TryMerge();
    // Each merge drops one break node at its joint: 11 + 10 + 10 = 31.
    EXPECT_EQ(first.segmentCount(), 31);
    EXPECT_EQ(second.realRef(), &first);
    EXPECT_EQ(third.realRef(), &first);
    EXPECT_EQ(local.segmentCount(), 26) << "a line outside the global network is never merged";
    EXPECT_TRUE(Near(first.GetWorldPosition(1.0f, 30), Vector3{0, 4, 0}, 1e-5f));

    // A line outside the network merges nothing either.
    local.TryMerge();
    EXPECT_EQ(local.segmentCount(), 26);
    // Merged-away lines never win the closest-line search; their taker answers for them.
    int segment = -1;
    float position = 0.0f;
    EXPECT_EQ(Line::FindClosestLine({4, 2, 0}, segment, position), &first);
    // The first joint is index 10, and y 2 is five steps of 0.4 above it.
    EXPECT_EQ(segment, 15);
}

}  // namespace
}  // namespace tracks_test
