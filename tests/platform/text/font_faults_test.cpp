// Fonts that are missing or broken: one line naming what is wrong, the default font standing in,
// and hollow boxes on screen when no font at all opens.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "text_fixture.h"

namespace {

using platform::TextBlock;
using platform::TextStyle;

TEST(FontFaults, AMissingFamilyIsNamedOnceAndTheDefaultFontStandsIn) {
    platform::log::Capture log;
    TextStyle style;
    style.fontSize = 28;
    style.font = "Gloamward Missing Sans";
    TextBlock block;
    block.Update("Find the ghosts!", style, 300, 50);
    TextBlock again;
    again.Update("Play", style, 300, 50);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("'Gloamward Missing Sans'"), std::string::npos) << log.Lines()[0];

    style.font.clear();
    TextBlock standard;
    standard.Update("Find the ghosts!", style, 300, 50);
    EXPECT_FALSE(test::InkOf(block).Empty());
    EXPECT_TRUE(std::equal(block.Pixels().begin(), block.Pixels().end(), standard.Pixels().begin(),
                           standard.Pixels().end()))
        << "drawn exactly as in the default font";
    EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(FontFaults, AnInstalledFamilyIsUsed) {
    platform::log::Capture log;
    TextStyle style;
    style.fontSize = 28;
    TextBlock standard;
    standard.Update("Find the ghosts!", style, 300, 50);
    style.font = "DejaVu Serif";
    TextBlock serif;
    serif.Update("Find the ghosts!", style, 300, 50);
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front();
    EXPECT_FALSE(test::InkOf(serif).Empty());
    EXPECT_FALSE(std::equal(serif.Pixels().begin(), serif.Pixels().end(), standard.Pixels().begin(),
                            standard.Pixels().end()));
}

// Crossings of covered and uncovered pixels along row `y`: a hollow box is crossed at its left and
// its right side, four changes each.
int Changes(const TextBlock& block, int y) {
    int changes = 0;
    bool inside = false;
    for (int x = 0; x < block.Width(); ++x) {
        const bool covered = test::AlphaAt(block, x, y) >= 128;
        changes += covered != inside;
        inside = covered;
    }
    return changes;
}

// Draws "ab c" with no font and checks for three hollow boxes: some row through them crosses six
// sides, and the boxes are empty inside.
void ExpectThreeHollowBoxes(const TextBlock& block) {
    int best = 0;
    for (int y = 0; y < block.Height(); ++y)
        best = std::max(best, Changes(block, y));
    EXPECT_EQ(best, 12) << "three boxes, each crossed at two sides";
    const test::Ink ink = test::InkOf(block);
    EXPECT_GT(ink.count, 0);
    EXPECT_LT(ink.count, (ink.maxX - ink.minX + 1) * (ink.maxY - ink.minY + 1) / 2) << "hollow, not filled";
}

class NoUsableFonts : public test::OwnFontsTest {};

TEST_F(NoUsableFonts, WithoutAnyFontTextsAreHollowBoxes) {
    Install();  // an empty folder
    platform::log::Capture log;
    TextStyle style;
    style.fontSize = 40;
    TextBlock block;
    ASSERT_TRUE(block.Update("ab c", style, 300, 60));
    ExpectThreeHollowBoxes(block);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].find("no font"), std::string::npos) << log.Lines()[0];

    // Layout still measures: the boxes wrap and best fit still chooses.
    int width = 0;
    int height = 0;
    block.PreferredSize("ab c", style, 0, width, height);
    EXPECT_GT(width, 0);
    EXPECT_GT(height, 0);
    EXPECT_EQ(log.Lines().size(), 1u) << "said once";
}

TEST_F(NoUsableFonts, AFontFileThatWillNotOpenIsNamed) {
    // A real font for fontconfig to find, spoilt before the text opens it.
    platform::text::FontLibrary& system = platform::text::FontLibrary::Get();
    const std::string installed = system.FileOf(system.FaceOfFamily(""));
    ASSERT_FALSE(installed.empty());
    const std::filesystem::path font = Folder() / std::filesystem::path(installed).filename();
    std::filesystem::copy_file(installed, font);
    Install();
    std::ofstream(font, std::ios::trunc) << "not a font";

    platform::log::Capture log;
    TextStyle style;
    style.fontSize = 40;
    TextBlock block;
    block.Update("ab c", style, 300, 60);
    ExpectThreeHollowBoxes(block);
    ASSERT_FALSE(log.Lines().empty());
    EXPECT_NE(log.Lines()[0].find("'" + font.string() + "'"), std::string::npos) << log.Lines()[0];
    EXPECT_EQ(log.Lines().size(), 2u) << "the file, then that no font opens";
}

}  // namespace
