/*
 * Checks DrawsBefore on pairs of keys, each pair built so that one field decides while others are
 * equal or pull the other way. It must act as a strict order: true one way, false when swapped,
 * and false for a key against itself, which sorting relies on.
 */
#include <gtest/gtest.h>

#include "platform/render/draw_order.h"

namespace {

using platform::DrawKey;
using platform::DrawsBefore;

TEST(DrawOrder, LayerThenOrderThenFarthestFirstThenEnableOrder) {
    struct Case {
        const char* what;
        DrawKey first;
        DrawKey second;
    };
    const Case cases[] = {
        {"lower layer first, whatever the order", {0, 9, 1, 5}, {1, -9, 1, 0}},
        {"lower order first within a layer", {2, -1, 1, 5}, {2, 3, 9, 0}},
        {"farther first at equal layer and order", {0, 0, 20, 5}, {0, 0, 10, 0}},
        {"enable order breaks a tie", {0, 0, 10, 1}, {0, 0, 10, 2}},
        {"negative layers come before layer 0", {-1, 0, 0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(DrawsBefore(c.first, c.second)) << c.what;
        EXPECT_FALSE(DrawsBefore(c.second, c.first)) << c.what;
    }
    const DrawKey same{0, 0, 10, 1};
    EXPECT_FALSE(DrawsBefore(same, same));
}

}  // namespace
