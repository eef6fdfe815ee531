/*
 * Checks how a follower travels along a line: walking a signed distance over the polyline,
 * stopping at an end, mirroring, turning and choosing its line. The walk is tested directly
 * through a static function. The other tests put lines and followers into the test world, then
 * either run engine frames or call the follower's steps by hand. A follower made without a line
 * looks for the closest global one on its first frame, so the lines have to exist by then.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/delegate.h"
#include "platform/core/engine.h"
#include "tracks_fixture.h"

namespace tracks_test {
namespace {

using Callback = platform::Delegate<void()>;

class FollowerTest : public test::WorldTest {
  protected:
    // Counts the calls of `follower`'s end-of-line callbacks.
    void CountEnds(LineFollower& follower) {
        // The callback captures the fixture, so all followers passed here add to one shared count.
        follower.endOfLine.Add(Callback::From([this] { ++ends_; }));
    }
    int ends_ = 0;
};

// Straight segments of lengths 2, 2, 0, 3 and 1 along x.
std::vector<Line::Node> Lengths2_2_0_3_1() {
    // The segments start at x 0, 2, 4, 4 and 7. A straight segment gives one break node, so the
    // indices 0 to 4 match this list, and the point at x 8 only closes the last segment.
    return {Straight({0, 0, 0}), Straight({2, 0, 0}), Straight({4, 0, 0}),
            Straight({4, 0, 0}), Straight({7, 0, 0}), Point({8, 0, 0})};
}

// A place is a segment index and the fraction of that segment already covered, while the distance
// is in units of length: 0.5 along segment 0, which is 2 long, adds 0.25 to the fraction.
struct WalkCase {
    std::string name;
    float fraction;
    int segment;
    float distance;
    float newFraction;
    int newSegment;
};

class Walk : public test::WorldTest, public ::testing::WithParamInterface<WalkCase> {};

TEST_P(Walk, WalksASignedDistanceAlongThePolyline) {
    const WalkCase& c = GetParam();
    const Line& line = MakeLine(Lengths2_2_0_3_1());
    // The call returns the new fraction but writes the new segment through this variable, so it
    // needs a copy that may change.
    int segment = c.segment;
    EXPECT_NEAR(LineFollower::FindNewPositionOnLine(c.fraction, segment, c.distance, line), c.newFraction,
                1e-5f);
    EXPECT_EQ(segment, c.newSegment);
}

// From the middle of segment 1, 1.5 forwards uses 1 to reach x 4, crosses the empty segment 2 and
// puts 0.5 into segment 3: 0.5 / 3 = 1/6. From the middle of segment 3, 2 backwards uses 1.5 to
// reach x 4 and takes 0.5 off the end of segment 1: 1.5 / 2 = 0.75. An index outside 0 to 4 is
// clamped while the fraction is kept: 9 at 0.5 becomes 4 at 0.5, and 0.25 more gives 0.75.
INSTANTIATE_TEST_SUITE_P(
    Cases, Walk,
    ::testing::Values(
        WalkCase{"into the next segment", 0.5f, 0, 1.5f, 0.25f, 1},
        WalkCase{"within a segment", 0.25f, 0, 0.5f, 0.5f, 0},
        WalkCase{"exactly to a joint stands on the segment ahead", 0.5f, 0, 1.0f, 0.0f, 1},
        WalkCase{"backwards exactly to a joint stands on the segment behind", 0.5f, 1, -1.0f, 1.0f, 0},
        WalkCase{"exactly to the end stays on the last segment", 0.5f, 4, 0.5f, 1.0f, 4},
        WalkCase{"across a segment of length 0 for free", 0.5f, 1, 1.5f, 1.0f / 6.0f, 3},
        WalkCase{"past the end stops on the last break node", 0.5f, 3, 100.0f, 1.0f, 4},
        WalkCase{"backwards into the previous segment", 0.5f, 1, -1.5f, 0.75f, 0},
        WalkCase{"backwards past the start stops on the first", 0.5f, 1, -100.0f, 0.0f, 0},
        WalkCase{"backwards off the last break node", 0.0f, 4, -1.0f, 2.0f / 3.0f, 3},
        WalkCase{"backwards across a segment of length 0", 0.5f, 3, -2.0f, 0.75f, 1},
        WalkCase{"no distance on a segment of length 0 stays", 0.0f, 2, 0.0f, 0.0f, 2},
        WalkCase{"a place past the polyline starts from its last break node", 0.5f, 9, 0.25f, 0.75f, 4},
        WalkCase{"a place before it starts from the first", 0.5f, -3, 0.5f, 0.75f, 0}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// A straight 4 along x, then a curve 3 up: break node 0 at the origin (length 4), break nodes 1
// to 26 at y = 0, 0.12, ..., 3 (the last of length 0).
Line& Corner() {
    // The control points at y 1 and 2 lie at thirds of the way, which spaces the samples evenly by
    // 3 / 25 = 0.12 and lets the stops below be read as plain distances.
    return MakeLine({Straight({0, 0, 0}), Curve({4, 0, 0}, {4, 0, 0}, {4, 1, 0}),
                     Curve({4, 3, 0}, {4, 2, 0}, {4, 3, 0})});
}

// The way is 4 + 3 = 7 long, or 70 frames. The follower starts beside the line and is snapped to
// break node 0, so frame 1 already shows x 0.1 and y 0.
TEST_F(FollowerTest, TravelsForwardsAndBackwardsAtItsSpeedAndCallsTheEndOncePerEnd) {
    Corner();
    LineFollower& follower = MakeFollower(FollowerSetup().At({0.1f, 0.2f, 0}));  // 0.1 per frame
    CountEnds(follower);
    follower.StartMove();
    platform::Engine& engine = platform::Engine::Get();

    struct Stop {
        int frames;  // since the start of this way
        Vector3 at;
    };
    const Stop forwards[] = {
        {1, {0.1f, 0, 0}}, {20, {2, 0, 0}}, {40, {4, 0, 0}}, {50, {4, 1, 0}}, {69, {4, 2.9f, 0}}};
    int frame = 0;
    for (const Stop& stop : forwards) {
        engine.RunFrames(stop.frames - frame);
        frame = stop.frames;
        EXPECT_TRUE(Near(WorldOf(follower), stop.at, 1e-3f)) << "forwards, frame " << frame;
        EXPECT_EQ(ends_, 0);
    }
    // Frame 70 reaches the end. The other 19 show that the follower stays there and does not call
    // back again.
    engine.RunFrames(20);
    EXPECT_TRUE(Near(WorldOf(follower), Vector3{4, 3, 0}, 1e-5f));
    EXPECT_EQ(follower.segment(), 26);
    EXPECT_EQ(follower.position(), 1.0f);
    // Reaching the end clears startMove, so the way back needs a new StartMove.
    EXPECT_FALSE(follower.startMove);
    EXPECT_EQ(ends_, 1);

    // Back again: from the last break node, through the curve and the straight segment.
    follower.direction = -1.0f;
    follower.StartMove();
    const Stop backwards[] = {{10, {4, 2, 0}}, {30, {4, 0, 0}}, {40, {3, 0, 0}}, {69, {0.1f, 0, 0}}};
    frame = 0;
    for (const Stop& stop : backwards) {
        engine.RunFrames(stop.frames - frame);
        frame = stop.frames;
        EXPECT_TRUE(Near(WorldOf(follower), stop.at, 1e-3f)) << "backwards, frame " << frame;
    }
    engine.RunFrames(20);
    EXPECT_TRUE(Near(WorldOf(follower), Vector3{0, 0, 0}, 1e-5f));
    EXPECT_EQ(follower.segment(), 0);
    EXPECT_EQ(follower.position(), 0.0f);
    EXPECT_EQ(ends_, 2);
}

// The signs of speed and direction combine: forwards ends at fraction 1, backwards at 0. Speed -2
// with direction -1 goes forwards and so ends at 1.
TEST_F(FollowerTest, TheEndTestCountsTravelBySpeedAndDirectionTogether) {
    struct EndCase {
        float speed;
        float direction;
        float fraction;
        bool fires;
    };
    const EndCase cases[] = {
        {0, 1, 1, true},  {0, 1, 0, false},  // speed 0 counts as forwards
        {2, 1, 1, true},  {2, 1, 0.99f, false}, {2, -1, 0, true},  {2, -1, 1, false},
        {-2, 1, 0, true}, {-2, 1, 1, false},    {-2, -1, 1, true},
    };
    for (const EndCase& c : cases) {
        SCOPED_TRACE("speed " + std::to_string(c.speed) + " direction " + std::to_string(c.direction) +
                     " at " + std::to_string(c.fraction));
        LineFollower& follower = MakeFollower(FollowerSetup().Speed(c.speed));
        int calls = 0;
        follower.endOfLine.Add(Callback::From([&calls] { ++calls; }));
        follower.direction = c.direction;
        follower.startMove = true;
        // No line is made in this test, so the forced fraction, the speed and the direction
        // decide; segment 3 is the same in each case.
        follower.ForcePosition(c.fraction, 3);
        follower.EndOfLine();
        EXPECT_EQ(calls, c.fires ? 1 : 0);
        EXPECT_EQ(follower.startMove, !c.fires);
    }
}

// The way is 2 + 1 + 2 = 5 long: 20 frames to the right, 10 to the left and 20 up. Going up has no
// horizontal part and faces right, so frame 32 is back at 1.5.
TEST_F(FollowerTest, TheMirroredScaleFacesTheHorizontalWayOfTravel) {
    // Right 2, left 1, then up 2.
    MakeLine({Straight({0, 0, 0}), Straight({2, 0, 0}), Straight({1, 0, 0}), Point({1, 2, 0})});
    LineFollower& follower = MakeFollower(FollowerSetup().Mirroring(true));
    auto& sprite = platform::SceneObject::Create("sprite");
    sprite.SetParent(&follower.GetSceneObject());
    // Starts negative, so frame 1 shows that facing right makes x positive whatever its sign was;
    // y and z must stay as they are.
    sprite.GetTransform().SetLocalScale({-1.5f, 2, 3});
    follower.rendererToReverse = &sprite;
    follower.StartMove();

    struct Facing {
        int frame;
        float scaleX;
    };
    const Facing facings[] = {{1, 1.5f}, {10, 1.5f}, {21, -1.5f}, {25, -1.5f}, {32, 1.5f}, {40, 1.5f}};
    int frame = 0;
    for (const Facing& f : facings) {
        platform::Engine::Get().RunFrames(f.frame - frame);
        frame = f.frame;
        EXPECT_EQ(sprite.GetTransform().LocalScale(), (Vector3{f.scaleX, 2, 3})) << "frame " << frame;
    }

    // Without selfOrientation nothing is mirrored.
    follower.selfOrientation = false;
    follower.direction = -1.0f;
    follower.StartMove();
    // From 4 along the way, 25 frames back lead to 1.5. That is on the first segment, moving left,
    // where mirroring would have given -1.5.
    platform::Engine::Get().RunFrames(25);
    EXPECT_EQ(sprite.GetTransform().LocalScale(), (Vector3{1.5f, 2, 3}));
}

TEST_F(FollowerTest, RotateTwiceRestoresTheMirroredScaleAndTheDirection) {
    LineFollower& follower = MakeFollower();
    // rendererToReverse is still unset. Scale and direction change together or not at all, so the
    // direction stays too.
    follower.Rotate();
    EXPECT_EQ(follower.direction, 1.0f) << "nothing to mirror: nothing changes";

    follower.GetTransform().SetLocalScale({2, 1, 1});
    follower.rendererToReverse = &follower.GetSceneObject();
    follower.Rotate();
    EXPECT_EQ(follower.GetTransform().LocalScale(), (Vector3{-2, 1, 1}));
    EXPECT_EQ(follower.direction, -1.0f);
    follower.Rotate();
    EXPECT_EQ(follower.GetTransform().LocalScale(), (Vector3{2, 1, 1}));
    EXPECT_EQ(follower.direction, 1.0f);
}

// One turn covers the square of the remaining angle divided by 600, so it slows down near the
// target: 180 degrees away turns 54, 30 away only 1.5.
TEST_F(FollowerTest, OrientationTurnsTowardsTheTravelByTheSquareOfWhatIsLeft) {
    struct TurnCase {
        const char* name;
        std::vector<Line::Node> nodes;
        Vector3 at;
        float speed;
        float direction;
        bool mirrorsItself;
        float startZ;
        float move;
        float z;  // after one turn
    };
    const std::vector<Line::Node> up = {Straight({0, 0, 0}), Point({0, 5, 0})};
    const std::vector<Line::Node> alongX = {Straight({0, 0, 0}), Point({4, 0, 0})};
    const std::vector<Line::Node> bend = {Straight({0, 0, 0}), Straight({2, 0, 0}), Point({2, 5, 0})};
    const Vector3 o{0, 0, 0};
    const Vector3 corner{2, 0, 0};
    // Without speed, 30 goes to 30 - 900 / 600 = 28.5, a turn towards the first segment's 0
    // degrees and not the 26.565 of the long step. Backwards from the corner the line reads 180
    // degrees, hence 54. Mirroring itself adds another 180, which makes 360, the same as 0, so
    // nothing is left to turn. From 350 the short way is 10 degrees up: 100 / 600 = 0.16667.
    const TurnCase cases[] = {
        // A small step is read from the line: up, 90 degrees away, turns 90^2 / 10 / 60.
        {"a small step reads the line", up, o, 6, 1, false, 0, 0.1f, 13.5f},
        // A long step is read from the travel: (2, 1), 26.565 degrees.
        {"a long step reads the travel", bend, o, 6, 1, false, 0, 3.0f, 26.56505f * 26.56505f / 600.0f},
        {"no speed reads the line", bend, o, 0, 1, false, 30, 3.0f, 28.5f},
        {"backwards reads the line backwards", bend, corner, 6, -1, false, 0, -0.1f, 54.0f},
        {"backwards and mirroring itself turns half round", bend, corner, 6, -1, true, 0, -0.1f, 0.0f},
        {"the short way round", alongX, o, 6, 1, false, 350, 0.1f, 350.16667f},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(c.name);
        platform::Engine::Get().Reset();
        Line& line = MakeLine(c.nodes);
        LineFollower& follower = MakeFollower(FollowerSetup().At(c.at).Speed(c.speed).On(&line));
        follower.direction = c.direction;
        if (c.mirrorsItself) follower.rendererToReverse = &follower.GetSceneObject();
        // The tilt about x and y must be gone after a single turn, whatever is left to turn about
        // z.
        follower.GetTransform().SetEulerAngles({20, 30, c.startZ});
        // No frame is run; the steps are called by hand so that exactly one move and one turn are
        // measured.
        follower.Attached();
        follower.Move(c.move);
        follower.Orientation();
        const Vector3 euler = follower.GetTransform().EulerAngles();
        EXPECT_NEAR(euler.z, c.z, 1e-3f);
        EXPECT_NEAR(euler.x, 0.0f, 1e-4f);
        EXPECT_NEAR(euler.y, 0.0f, 1e-4f);
    }

    // Turn after turn it closes in without passing the target.
    platform::Engine::Get().Reset();
    LineFollower& follower = MakeFollower(FollowerSetup().On(&MakeLine(up)));
    follower.Attached();
    follower.Orientation();
    follower.Orientation();
    EXPECT_NEAR(follower.GetTransform().EulerAngles().z, 13.5f + 76.5f * 76.5f / 600.0f, 1e-3f);
    for (int i = 0; i < 200; ++i)
        follower.Orientation();
    // The steps shrink with the angle left, so about 3 degrees are still missing after 202 turns;
    // hence a range and not an exact value.
    EXPECT_GT(follower.GetTransform().EulerAngles().z, 80.0f);
    EXPECT_LE(follower.GetTransform().EulerAngles().z, 90.0f);
}

// The upper line is 0.8 away in y, the lower one 2.2. Break nodes stand every 0.4 in x, so 1.3 is
// closest to index 3 at 1.2. StartMove is not called, so the follower stays there.
TEST_F(FollowerTest, TheGlobalNetworkIsSnappedToOnTheFirstFrame) {
    Tenths({0, 0, 0}, {4, 0, 0});
    Line& near = Tenths({0, 3, 0}, {4, 3, 0});
    LineFollower& follower = MakeFollower(FollowerSetup().At({1.3f, 2.2f, 0}));
    platform::Engine::Get().RunFrame();
    EXPECT_EQ(follower.line.Get(), &near);
    EXPECT_EQ(follower.segment(), 3);
    EXPECT_EQ(follower.position(), 0.0f);
    EXPECT_TRUE(Near(WorldOf(follower), Vector3{1.2f, 3, 0}, 1e-5f));
}

// The merge leaves the taker 11 + 11 - 1 = 21 break nodes with the joint at index 10. The point
// (4, 2) is five steps of 0.4 further, hence segment 15.
TEST_F(FollowerTest, AnAuthoredLineThatWasMergedIsFollowedToItsTaker) {
    Line& taker = Tenths({0, 0, 0}, {4, 0, 0});
    Line& merged = Tenths({4, 0, 0}, {4, 4, 0});
    taker.TryMerge();
    LineFollower& follower = MakeFollower(FollowerSetup().At({4.1f, 2.1f, 0}).On(&merged));
    platform::Engine::Get().RunFrame();
    EXPECT_EQ(follower.line.Get(), &taker);
    EXPECT_EQ(follower.segment(), 15);
    EXPECT_TRUE(Near(WorldOf(follower), Vector3{4, 2, 0}, 1e-5f));

    // Rebuilt, the merged line has its own polyline again and the taker keeps its copy; merging
    // the taker back into it makes each point at the other, and the search still ends.
    merged.BreakDown();
    EXPECT_EQ(merged.segmentCount(), 11);
    EXPECT_EQ(taker.segmentCount(), 21);
    merged.TryMerge();  // the taker's end (4, 4) is its end too: taken reversed
    // ASSERT, because StartMove below has a circle to get out of only if both references are set.
    // Which of the two lines it then settles on is left open.
    ASSERT_EQ(taker.realRef(), &merged);
    ASSERT_EQ(merged.realRef(), &taker);
    follower.StartMove();
    EXPECT_NE(follower.line.Get(), nullptr);
}

// A line without length is where dividing by a distance would give NaN or infinity, so forward,
// zero and backward speeds are all tried on it.
TEST_F(FollowerTest, DegenerateLinesLeaveNoNonFiniteValueInTheTransform) {
    struct Degenerate {
        const char* name;
        std::vector<Line::Node> nodes;
        Vector3 at;  // after a few frames
        int ends;
    };
    const Degenerate lines[] = {
        {"no nodes", {}, {7, 7, 0}, 0},                                          // not moved
        {"one node", {Point({1, 1, 0})}, {7, 7, 0}, 0},                          // not moved
        {"repeated nodes", {Point({1, 1, 0}), Point({1, 1, 0})}, {1, 1, 0}, 1},  // at its end at once
        {"repeated straight nodes", {Straight({1, 1, 0}), Point({1, 1, 0})}, {1, 1, 0}, 1},
    };
    for (const Degenerate& d : lines) {
        SCOPED_TRACE(d.name);
        platform::Engine::Get().Reset();
        // The counter belongs to the fixture and would carry over from the previous line.
        ends_ = 0;
        Line& line = MakeLine(d.nodes);
        for (const float speed : {6.0f, 0.0f, -6.0f}) {
            LineFollower& follower = MakeFollower(FollowerSetup().At({7, 7, 0}).Speed(speed).On(&line));
            if (speed == 6.0f) CountEnds(follower);
            follower.StartMove();
            // Followers made for earlier speeds are still in the world, so the counted one runs 15
            // frames in all and must still report its end no more than once.
            platform::Engine::Get().RunFrames(5);
            follower.Orientation();
            EXPECT_TRUE(Finite(WorldOf(follower))) << "speed " << speed;
            EXPECT_TRUE(Finite(follower.GetTransform().EulerAngles())) << "speed " << speed;
            EXPECT_TRUE(std::isfinite(follower.position()));
            if (speed == 6.0f) {
                EXPECT_TRUE(Near(WorldOf(follower), d.at, 1e-6f));
            }
        }
        EXPECT_EQ(ends_, d.ends);
    }
}

// From 0.6 of segment 2, Next keeps the segment and only drops the fraction, while Previous goes
// to the start of segment 1. On segment 0 Previous stays at index 0 and does not reach -1.
TEST_F(FollowerTest, NextAndPreviousGoToTheStartOfASmallSegment) {
    LineFollower& follower = MakeFollower();
    follower.ForcePosition(0.6f, 2);
    follower.Next();
    EXPECT_EQ(follower.segment(), 2);
    EXPECT_EQ(follower.position(), 0.0f);
    follower.ForcePosition(0.6f, 2);
    follower.Previous();
    EXPECT_EQ(follower.segment(), 1);
    EXPECT_EQ(follower.position(), 0.0f);
    follower.ForcePosition(0.6f, 0);
    follower.Previous();
    EXPECT_EQ(follower.segment(), 0);
    EXPECT_EQ(follower.position(), 0.0f);
}

}  // namespace
}  // namespace tracks_test
