// Best fit picks the largest size in [minSize, maxSize] whose lines fit the box, as a search of
// every size finds it.

#include <gtest/gtest.h>

#include "param_names.h"
#include "text_fixture.h"

namespace {

using platform::TextBlock;
using platform::TextStyle;
using platform::text::TextLayout;

struct FitCase {
    const char* name;
    const char* text;
    int width;
    int height;
    bool wrap;
    int minSize;
    int maxSize;
};

// The largest size that fits, trying every one; the smallest when none does.
int LargestFitting(const FitCase& c, float lineSpacing) {
    TextLayout layout;
    layout.SetText(c.text, "");
    int best = c.minSize;
    for (int size = c.minSize; size <= c.maxSize; ++size) {
        layout.Layout(size, c.wrap ? c.width : 0, lineSpacing);
        if (layout.Fits(c.width, c.height)) best = size;
    }
    return best;
}

class BestFit : public ::testing::TestWithParam<FitCase> {};

TEST_P(BestFit, ChoosesTheLargestSizeThatFits) {
    const FitCase& c = GetParam();
    TextStyle style;
    style.bestFit = true;
    style.wrap = c.wrap;
    style.minSize = c.minSize;
    style.maxSize = c.maxSize;
    style.lineSpacing = 1.2f;
    TextBlock block;
    block.Update(c.text, style, c.width, c.height);
    EXPECT_EQ(block.UsedFontSize(), LargestFitting(c, style.lineSpacing));

    // What it chose fits, and one size more would not (unless it is the largest allowed).
    int width = 0;
    int height = 0;
    style.bestFit = false;
    style.fontSize = block.UsedFontSize();
    block.PreferredSize(c.text, style, c.wrap ? c.width : 0, width, height);
    if (block.UsedFontSize() > c.minSize) {
        EXPECT_TRUE(width <= c.width && height <= c.height);
    }
    if (block.UsedFontSize() < c.maxSize) {
        style.fontSize = block.UsedFontSize() + 1;
        block.PreferredSize(c.text, style, c.wrap ? c.width : 0, width, height);
        EXPECT_TRUE(width > c.width || height > c.height);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestFit,
    ::testing::Values(
        FitCase{"a sentence wrapped into a small box", "Find the ghosts in the attic!", 180, 90, true, 8, 60},
        FitCase{"one line without wrapping", "Find the ghosts!", 240, 200, false, 8, 80},
        FitCase{"a word in a big box takes the largest size", "Go", 400, 300, true, 10, 40},
        FitCase{"a box too small for any size takes the smallest", "Find the ghosts", 20, 6, true, 10, 40},
        FitCase{"Chinese wrapped between characters", "找到幽灵找到幽灵", 120, 100, true, 8, 64},
        FitCase{"lines set by newlines", "Play\nParents\nMore games", 200, 150, true, 6, 90}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
