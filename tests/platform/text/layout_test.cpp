// Where lines break (spaces, over-long words, '\n', Chinese) and where the ink lands for each of
// the nine anchors.

#include <gtest/gtest.h>

#include <string>

#include "param_names.h"
#include "text_fixture.h"

namespace {

using platform::TextAnchor;
using platform::TextBlock;
using platform::TextStyle;
using platform::text::TextLayout;

constexpr int kSize = 24;

// The width of `text` on one line at kSize: the cases set their wrap width by a piece of text.
int WidthOf(const char* text) {
    TextLayout layout;
    layout.SetText(text, "");
    layout.Layout(kSize, 0, 1.0f);
    return layout.Width();
}

struct BreakCase {
    const char* name;
    const char* text;
    const char* wrapAt;  // the wrap width is this piece's width (plus `extra`); nullptr: no wrapping
    int extra;
    const char* lines;  // joined by '|'
};

class LineBreaks : public ::testing::TestWithParam<BreakCase> {};

TEST_P(LineBreaks, FallWhereTheyShould) {
    const BreakCase& c = GetParam();
    const int wrap = c.wrapAt == nullptr ? 0 : WidthOf(c.wrapAt) + c.extra;
    TextLayout layout;
    layout.SetText(c.text, "");
    layout.Layout(kSize, wrap, 1.0f);
    EXPECT_EQ(test::JoinedLines(layout), c.lines);
    if (wrap > 0) {
        for (const platform::text::TextLine& line : layout.Lines())
            EXPECT_LE(line.width, wrap) << "a line wider than the wrap width";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineBreaks,
    ::testing::Values(
        BreakCase{"at a space", "Find the ghosts", "Find the", 0, "Find the|ghosts"},
        BreakCase{"as late as fits", "Find the ghosts", "Find the gh", 0, "Find the|ghosts"},
        BreakCase{"spaces vanish at the break", "one two   three", "one two", 2, "one two|three"},
        BreakCase{"the whole text fits", "Find the ghosts", "Find the ghosts", 0, "Find the ghosts"},
        BreakCase{"a long word by characters", "mmmmmmmmmm", "mmmm", 0, "mmmm|mmmm|mm"},
        BreakCase{"a long word on a line of its own", "go mmmmmmmm", "mmmm", 0, "go|mmmm|mmmm"},
        BreakCase{"an accent stays with its letter", "mmme\xCC\x81mm", "mmme", -1, "mmm|e\xCC\x81mm"},
        BreakCase{"a newline forces a line", "Find\nthe ghosts", nullptr, 0, "Find|the ghosts"},
        BreakCase{"empty lines are kept", "a\n\nb\n", nullptr, 0, "a||b|"},
        BreakCase{"a carriage return and newline end one line", "a\r\nb\rc", nullptr, 0, "a|b|c"},
        BreakCase{"no wrapping keeps long lines", "Find the ghosts", nullptr, 0, "Find the ghosts"},
        BreakCase{"a newline inside wrapped text", "Find the\nghosts now", "Find the", 0,
                  "Find the|ghosts|now"},
        BreakCase{"Chinese between any two characters", "找到幽灵找到幽灵", "找到幽", 0,
                  "找到幽|灵找到|幽灵"},
        BreakCase{"closing punctuation stays with its character", "找到幽灵！", "找到幽灵", 0, "找到幽|灵！"},
        BreakCase{"Chinese after a Latin word", "Find 幽灵找", "Find 幽灵", 0, "Find 幽|灵找"},
        BreakCase{"one character never stands alone on the last line", "問題を報告する", "問題を報告す", 0,
                  "問題を報告|する"},
        BreakCase{"nor after a Latin word", "Find 幽灵", "Find 幽", 0, "Find|幽灵"},
        BreakCase{"small kana never start a line", "あいうえおっか", "あいうえお", 0, "あいうえ|おっか"},
        BreakCase{"nor does the long vowel mark", "ゲームを評価する", "ゲー", 0, "ゲー|ムを|評価|する"}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

struct AnchorCase {
    TextAnchor anchor;
    int column;  // 0 left, 1 centre, 2 right
    int row;     // 0 upper, 1 middle, 2 lower
};

class Anchors : public ::testing::TestWithParam<AnchorCase> {};

std::string AnchorName(const ::testing::TestParamInfo<AnchorCase>& info) {
    static const char* const kRows[] = {"Upper", "Middle", "Lower"};
    static const char* const kColumns[] = {"Left", "Centre", "Right"};
    return std::string(kRows[info.param.row]) + kColumns[info.param.column];
}

// The ink of a two-line text moves by exactly the room the box leaves, in halves for centre and
// middle, compared with its upper-left place; and each line is placed on its own.
TEST_P(Anchors, PlaceTheInk) {
    const AnchorCase& c = GetParam();
    constexpr int kBoxWidth = 300;
    constexpr int kBoxHeight = 200;
    const char* text = "Ghosts hide\nhere";
    TextStyle style;
    style.fontSize = kSize;
    int blockWidth = 0;
    int blockHeight = 0;
    TextBlock measure;
    measure.PreferredSize(text, style, 0, blockWidth, blockHeight);
    int firstWidth = 0;
    int lineHeight = 0;
    measure.PreferredSize("Ghosts hide", style, 0, firstWidth, lineHeight);
    int secondWidth = 0;
    measure.PreferredSize("here", style, 0, secondWidth, lineHeight);

    TextBlock reference;
    reference.Update(text, style, kBoxWidth, kBoxHeight);
    const test::Ink home = test::InkOf(reference);
    ASSERT_FALSE(home.Empty());
    EXPECT_LT(home.minX, kSize / 3) << "upper left starts at the left edge";
    EXPECT_LT(home.minY, kSize) << "upper left starts at the top";

    style.alignment = c.anchor;
    TextBlock block;
    block.Update(text, style, kBoxWidth, kBoxHeight);
    const test::Ink ink = test::InkOf(block);
    EXPECT_EQ(ink.count, home.count) << "the same glyphs, moved";
    const int dy =
        (c.row == 0 ? 0 : (c.row == 1 ? (kBoxHeight - blockHeight) / 2 : kBoxHeight - blockHeight));
    EXPECT_NEAR(ink.minY - home.minY, dy, 1);

    // Each line across: its ink moves by the room its own width leaves.
    const int split = dy + lineHeight;  // the second line's band starts below the first line
    const test::Ink firstHome = test::InkOf(reference, 128, 0, lineHeight);
    const test::Ink secondHome = test::InkOf(reference, 128, lineHeight, kBoxHeight);
    const test::Ink first = test::InkOf(block, 128, dy, split);
    const test::Ink second = test::InkOf(block, 128, split, kBoxHeight);
    const auto room = [&](int width) {
        return c.column == 0 ? 0 : (c.column == 1 ? (kBoxWidth - width) / 2 : kBoxWidth - width);
    };
    EXPECT_NEAR(first.minX - firstHome.minX, room(firstWidth), 1);
    EXPECT_NEAR(second.minX - secondHome.minX, room(secondWidth), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Nine, Anchors,
    ::testing::Values(AnchorCase{TextAnchor::UpperLeft, 0, 0}, AnchorCase{TextAnchor::UpperCenter, 1, 0},
                      AnchorCase{TextAnchor::UpperRight, 2, 0}, AnchorCase{TextAnchor::MiddleLeft, 0, 1},
                      AnchorCase{TextAnchor::MiddleCenter, 1, 1}, AnchorCase{TextAnchor::MiddleRight, 2, 1},
                      AnchorCase{TextAnchor::LowerLeft, 0, 2}, AnchorCase{TextAnchor::LowerCenter, 1, 2},
                      AnchorCase{TextAnchor::LowerRight, 2, 2}),
    AnchorName);

// Lines beyond the box are cut off at its edge: the block anchored low shows its last lines, and
// the line spacing sets how far apart they stand.
TEST(Layout, LinesPastTheBoxAreClippedAndSpacingSpreadsThem) {
    TextStyle style;
    style.fontSize = kSize;
    style.alignment = TextAnchor::LowerLeft;
    TextBlock block;
    block.Update("one\ntwo\nthree\nfour\nfive\nsix", style, 200, 60);
    const test::Ink ink = test::InkOf(block);
    ASSERT_FALSE(ink.Empty());
    EXPECT_GT(ink.maxY, 60 - kSize / 2) << "the last line sits at the bottom";

    int height = 0;
    int width = 0;
    int wide = 0;
    block.PreferredSize("a\nb", style, 0, width, height);
    style.lineSpacing = 2.0f;
    block.PreferredSize("a\nb", style, 0, width, wide);
    TextBlock oneLine;
    int single = 0;
    oneLine.PreferredSize("a", style, 0, width, single);
    EXPECT_EQ(wide - single, 2 * (height - single)) << "twice the spacing, twice the distance";
}

}  // namespace
