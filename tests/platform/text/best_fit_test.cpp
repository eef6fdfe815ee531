// Best fit picks the largest size in [minSize, maxSize] whose lines fit the box, as a search of
// every size finds it.

#include <gtest/gtest.h>

#include <algorithm>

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

// Shrinking stops at 60 % of the largest size.
int Smallest(const FitCase& c) { return std::max(c.minSize, (c.maxSize * 6 + 9) / 10); }

// The largest size that fits without splitting a word, trying every one; the smallest when none
// does.
int LargestFitting(const FitCase& c, float lineSpacing) {
    TextLayout layout;
    layout.SetText(c.text, "");
    int best = Smallest(c);
    for (int size = Smallest(c); size <= c.maxSize; ++size) {
        layout.Layout(size, c.wrap ? c.width : 0, lineSpacing);
        if (layout.Fits(c.width, c.height) && !layout.SplitWord()) best = size;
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
    if (block.UsedFontSize() > Smallest(c)) {
        EXPECT_TRUE(width <= c.width && height <= c.height);
    }
    if (block.UsedFontSize() < c.maxSize) {
        TextLayout layout;
        layout.SetText(c.text, "");
        layout.Layout(block.UsedFontSize() + 1, c.wrap ? c.width : 0, style.lineSpacing);
        EXPECT_TRUE(!layout.Fits(c.width, c.height) || layout.SplitWord());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BestFit,
    ::testing::Values(
        FitCase{"a sentence wrapped into a small box", "Find the ghosts in the attic!", 180, 90, true, 8, 60},
        FitCase{"one line without wrapping", "Find the ghosts!", 240, 200, false, 8, 80},
        FitCase{"a word in a big box takes the largest size", "Go", 400, 300, true, 10, 40},
        FitCase{"a box too small for any size takes the smallest", "Find the ghosts", 20, 6, true, 10, 40},
        FitCase{"a word wider than the box shrinks rather than splits", "Riconoscimenti", 200, 200, true, 10,
                40},
        FitCase{"an authored smallest size above the floor is kept", "Find the ghosts", 20, 6, true, 30, 40},
        FitCase{"Chinese wrapped between characters", "找到幽灵找到幽灵", 120, 100, true, 8, 64},
        FitCase{"lines set by newlines", "Play\nParents\nMore games", 200, 150, true, 6, 90}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// Labels in boxes too narrow for a word at the authored size: the word shrinks whole, down to the
// smallest size, and only a word wider than the box even then is split between characters.
struct ShrinkCase {
    const char* name;
    const char* text;
    const char* boxOf;  // the box is this piece's width at the authored size
    bool bestFit;
    const char* lines;  // as drawn, joined by '|'
    bool smallest;      // drawn at the smallest size
};

constexpr int kAuthoredSize = 48;

class ShrinkBeforeSplitting : public ::testing::TestWithParam<ShrinkCase> {};

TEST_P(ShrinkBeforeSplitting, KeepsWordsWhole) {
    const ShrinkCase& c = GetParam();
    TextLayout piece;
    piece.SetText(c.boxOf, "");
    piece.Layout(kAuthoredSize, 0, 1.0f);
    const int width = piece.Width();
    TextStyle style;
    style.fontSize = kAuthoredSize;
    style.bestFit = c.bestFit;
    style.minSize = 10;
    style.maxSize = kAuthoredSize;
    TextBlock block;
    block.Update(c.text, style, width, 400);

    TextLayout drawn;
    drawn.SetText(c.text, "");
    drawn.Layout(block.UsedFontSize(), width, 1.0f);
    EXPECT_EQ(test::JoinedLines(drawn), c.lines);
    EXPECT_GE(block.UsedFontSize(), TextBlock::SmallestSize(style, kAuthoredSize));
    EXPECT_EQ(block.UsedFontSize() == TextBlock::SmallestSize(style, kAuthoredSize), c.smallest);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShrinkBeforeSplitting,
    ::testing::Values(ShrinkCase{"best fit shrinks a long word", "Riconoscimenti", "Riconoscimen", true,
                                 "Riconoscimenti", false},
                      ShrinkCase{"so does a fixed size", "Riconoscimenti", "Riconoscimen", false,
                                 "Riconoscimenti", false},
                      ShrinkCase{"words that fit break between them at full size", "Segnala un problema",
                                 "Segnala un pr", false, "Segnala un|problema", false},
                      ShrinkCase{"a word too wide even at the smallest is split", "Riconoscimenti", "Ricon",
                                 false, "Riconosc|imenti", true}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

}  // namespace
