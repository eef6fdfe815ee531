// A text is laid out and drawn again only when its text, style or box change; asking again with
// the same inputs costs nothing and allocates nothing.

#define GW_DEFINE_ALLOCATION_COUNTER
#include <gtest/gtest.h>

#include <string>

#include "alloc_counter.h"
#include "param_names.h"
#include "text_fixture.h"

namespace {

using platform::TextBlock;
using platform::TextStyle;

// Passed as a plain pointer here and as a std::string below, so the tests cover both ways of
// handing the same characters over.
const char* const kText = "Find the ghosts!";

TEST(TextUpdate, SameInputsReturnFalseAndAllocateNothing) {
    TextStyle style;
    // Best fit makes a rebuild choose a size as well, so a repeated call that skipped its early
    // return would have the most work to show in the counter.
    style.bestFit = true;
    TextBlock block;
    // The first Update has nothing to compare with, so it builds and returns true, which takes
    // Revision to 1.
    ASSERT_TRUE(block.Update(kText, style, 200, 60));
    EXPECT_EQ(block.Revision(), 1u);
    int width = 0;
    int height = 0;
    // Measured once before counting starts, so that whatever the first measurement has to set up
    // is not charged to the loop.
    block.PreferredSize(kText, style, 200, width, height);

    // Equal characters at another address: the block has to compare contents, not pointers. The
    // copy may allocate by itself, so it is made before the counter is read.
    const std::string text = kText;  // another copy of the same text
    const TextStyle same = style;
    const long before = testing_support::Allocations();
    bool rebuilt = false;
    for (int frame = 0; frame < 100; ++frame) {
        // Update stands to the left of ||, so it runs in each of the 100 frames even if an earlier
        // one had already set rebuilt.
        rebuilt = block.Update(text, same, 200, 60) || rebuilt;
        block.PreferredSize(text, same, 200, width, height);
    }
    // Checked after the loop, so that only Update and PreferredSize run between the two readings
    // of the counter.
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_FALSE(rebuilt);
    EXPECT_EQ(block.Revision(), 1u);
}

// One change to one input. apply is a plain function pointer, so the lambdas in the table cannot
// capture and work only through their four references.
struct Change {
    const char* name;
    void (*apply)(std::string& text, TextStyle& style, int& width, int& height);
};

class TextChange : public ::testing::TestWithParam<Change> {};

TEST_P(TextChange, RebuildsThePicture) {
    std::string text = kText;
    TextStyle style;
    int width = 200;
    int height = 60;
    TextBlock block;
    block.Update(text, style, width, height);
    // A copy of the first picture, taken now because the next Update draws the block's pixels anew
    // and the comparison needs both.
    const std::vector<uint8_t> before(block.Pixels().begin(), block.Pixels().end());

    GetParam().apply(text, style, width, height);
    ASSERT_TRUE(block.Update(text, style, width, height));
    // One revision for the first build and one for the change: a single Update counts once,
    // whatever it had to redo.
    EXPECT_EQ(block.Revision(), 2u);
    EXPECT_EQ(block.Width(), width);
    EXPECT_EQ(block.Height(), height);
    EXPECT_NE(std::vector<uint8_t>(block.Pixels().begin(), block.Pixels().end()), before) << "drawn anew";
    // The block must have stored the changed inputs as its new basis, or it would go on comparing
    // with the old ones and rebuild each time.
    EXPECT_FALSE(block.Update(text, style, width, height)) << "and then stays";
}

// Each case starts from the default style, kText and a 200 x 60 box and alters exactly one of
// them, so a failure names the input left out of the comparison.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextChange,
    ::testing::Values(Change{"text", [](std::string& t, TextStyle&, int&, int&) { t = "Find the cat!"; }},
                      Change{"size", [](std::string&, TextStyle& s, int&, int&) { s.fontSize = 30; }},
                      Change{"alignment", [](std::string&, TextStyle& s, int&,
                                             int&) { s.alignment = platform::TextAnchor::MiddleCenter; }},
                      Change{"font", [](std::string&, TextStyle& s, int&, int&) { s.font = "DejaVu Sans"; }},
                      Change{"box width", [](std::string&, TextStyle&, int& w, int&) { w = 120; }},
                      Change{"box height", [](std::string&, TextStyle&, int&, int& h) { h = 90; }}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

TEST(TextUpdate, AnEmptyTextOrBoxIsAnEmptyPicture) {
    TextStyle style;
    TextBlock block;
    // The box has room but the text has nothing to draw, so the picture exists without ink; it
    // still counts as a first build.
    ASSERT_TRUE(block.Update("", style, 50, 20));
    EXPECT_TRUE(test::InkOf(block).Empty());
    // One side of 0 is enough to leave no pixels at all, even with a text and a height of 20.
    ASSERT_TRUE(block.Update(kText, style, 0, 20));
    EXPECT_TRUE(block.Pixels().empty());
    // A negative size is taken as 0. After the 0 x 20 box this is still a change, since the height
    // goes from 20 to nothing.
    ASSERT_TRUE(block.Update(kText, style, -5, -5));
    EXPECT_EQ(block.Width(), 0);
    EXPECT_FALSE(block.Update(kText, style, -5, -5)) << "a negative box asked again is no change";
}

// A box of exactly the preferred size holds the text at its size: best fit keeps that size, and a
// pixel less in either direction makes it choose a smaller one.
TEST(TextUpdate, PreferredSizeMeasuresAsTheLayoutDoes) {
    for (const bool wrapped : {false, true}) {
        SCOPED_TRACE(wrapped ? "wrapped" : "on one line");
        const char* text = "Find the ghosts in the garden";
        TextStyle style;
        style.fontSize = 26;
        int width = 0;
        int height = 0;
        TextBlock block;
        // A width limit of 0 means no limit, so the text is measured on one line; 150 makes it
        // wrap. The results come back in width and height.
        block.PreferredSize(text, style, wrapped ? 150 : 0, width, height);
        if (wrapped) {
            EXPECT_LE(width, 150);
        }

        // Best fit is turned on only after measuring at 26. With maxSize also 26, the block can
        // report 26 only if the largest allowed size fits the measured box.
        style.bestFit = true;
        style.maxSize = 26;
        style.minSize = 10;
        style.wrap = wrapped;
        block.Update(text, style, width, height);
        EXPECT_EQ(block.UsedFontSize(), 26);
        block.Update(text, style, width, height - 1);
        EXPECT_LT(block.UsedFontSize(), 26);
        // Only on one line does the width alone decide the fit, so only there must a box one pixel
        // narrower force a smaller size.
        if (!wrapped) {
            block.Update(text, style, width - 1, height);
            EXPECT_LT(block.UsedFontSize(), 26);
        }
    }
}

}  // namespace
