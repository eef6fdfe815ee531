// Reading order and the nearest rectangle in a direction, on a small board:
//
//   A(0,0)     B(200,10)   C(400,-5)
//   D(0,200)               E(400,220)
//              F(200,400)

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "param_names.h"
#include "platform/ui/focus_navigation.h"

namespace {

using platform::FocusDirection;
using platform::PixelRect;

// Unscoped and based on size_t, so a name serves directly as an index into kBoard. The two lists
// must stay in the same order.
enum Name : size_t { A, B, C, D, E, F };
const std::vector<PixelRect> kBoard{
    {0, 0, 100, 80},   {200, 10, 100, 80},  {400, -5, 100, 80},
    {0, 200, 100, 80}, {400, 220, 100, 80}, {200, 400, 100, 80},
};

TEST(FocusNavigation, ReadingOrderKeepsSlightlyUnevenRowsTogetherAndReadsEachFromTheLeft) {
    std::vector<size_t> order;
    platform::ReadingOrder(kBoard, order);
    // The top row starts at 0, 10 and -5, so sorting by height alone would put C first; the three
    // have to be seen as one row before they are ordered from the left.
    EXPECT_EQ(order, (std::vector<size_t>{A, B, C, D, E, F}));

    // Listed backwards, and a rectangle as tall as a row and a half starting a row of its own.
    const std::vector<PixelRect> stacked{{300, 90, 50, 50}, {0, 0, 50, 120}, {100, 20, 50, 50}};
    // The same vector is passed again, still holding six entries; the call has to replace them,
    // not add to them.
    platform::ReadingOrder(stacked, order);
    EXPECT_EQ(order, (std::vector<size_t>{1, 2, 0})) << "the third's centre is below the first row's bottom";

    // An empty list must clear the three entries of the last call, or a caller would be left with
    // indices into nothing.
    platform::ReadingOrder({}, order);
    EXPECT_TRUE(order.empty());
}

struct Move {
    Name from;
    FocusDirection direction;
    // A size_t and not a Name, because kNoFocus is a possible answer and is none of the six.
    size_t expected;
    const char* name;
};

class NearestInDirection : public testing::TestWithParam<Move> {};

TEST_P(NearestInDirection, PicksTheClosestAlongTheDirectionKeepingToTheLine) {
    const Move& move = GetParam();
    EXPECT_EQ(platform::NearestInDirection(kBoard, move.from, move.direction), move.expected);
}

// Keeping to the line outweighs plain distance. From D to the right, B is about 276 away and E
// about 400, yet E wins because it shares D's row. In the same way B goes down to F, 390 below,
// and not to D or E, which are nearer but off to the side.
INSTANTIATE_TEST_SUITE_P(
    Board, NearestInDirection,
    testing::Values(Move{A, FocusDirection::Right, B, "RightAlongAnUnevenRow"},
                    Move{B, FocusDirection::Right, C, "RightAgain"},
                    Move{C, FocusDirection::Right, platform::kNoFocus, "NothingFurtherRight"},
                    Move{A, FocusDirection::Down, D, "DownTheColumn"},
                    Move{D, FocusDirection::Right, E, "RightAcrossAGapBeforeDiagonals"},
                    Move{B, FocusDirection::Down, F, "DownPastTheEmptyMiddleToTheSameColumn"},
                    Move{E, FocusDirection::Up, C, "UpTheColumn"},
                    Move{F, FocusDirection::Left, D, "LeftToTheNearerDiagonal"},
                    Move{A, FocusDirection::Up, platform::kNoFocus, "ANeighbourAFewPixelsHigherIsNotUp"},
                    Move{A, FocusDirection::Left, platform::kNoFocus, "NothingLeftOfTheEdge"}),
    [](const testing::TestParamInfo<Move>& info) { return std::string(info.param.name); });

TEST(FocusNavigation, AnIndexOutsideTheListGoesNowhere) {
    // The size is the first index past the end, 6 here, so this catches a bounds check that is off
    // by one.
    EXPECT_EQ(platform::NearestInDirection(kBoard, kBoard.size(), FocusDirection::Right), platform::kNoFocus);
}

}  // namespace
