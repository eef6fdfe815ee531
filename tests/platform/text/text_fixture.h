#pragma once
// Helpers of the text tests: where a block's ink landed, its lines as strings, and a machine with
// other fonts (a fontconfig file of the test's own, over a folder of the test's own).

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text/font_library.h"
#include "platform/text/text_block.h"
#include "platform/text/text_layout.h"
#include "platform/text/utf8_text.h"

namespace test {

// The covered pixels of a block (alpha at `threshold` or more) and their bounding box.
struct Ink {
    int count = 0;
    int minX = 0;
    int minY = 0;
    int maxX = -1;  // inclusive
    int maxY = -1;
    bool Empty() const { return count == 0; }
    int CentreX2() const { return minX + maxX; }  // twice the centre, to stay in integers
    int CentreY2() const { return minY + maxY; }
};

inline int AlphaAt(const platform::TextBlock& block, int x, int y) {
    return block
        .Pixels()[(static_cast<size_t>(y) * static_cast<size_t>(block.Width()) + static_cast<size_t>(x)) * 4 +
                  3];
}

// The ink of rows [rowBegin, rowEnd) (all rows when rowEnd is below 0).
inline Ink InkOf(const platform::TextBlock& block, int threshold = 128, int rowBegin = 0, int rowEnd = -1) {
    Ink ink;
    if (rowEnd < 0) rowEnd = block.Height();
    for (int y = rowBegin; y < rowEnd; ++y) {
        for (int x = 0; x < block.Width(); ++x) {
            if (AlphaAt(block, x, y) < threshold) continue;
            if (ink.count++ == 0) {
                ink.minX = ink.maxX = x;
                ink.minY = ink.maxY = y;
            }
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            ink.minY = std::min(ink.minY, y);
            ink.maxY = std::max(ink.maxY, y);
        }
    }
    return ink;
}

// The lines of a layout as UTF-8, joined by '|'.
inline std::string JoinedLines(const platform::text::TextLayout& layout) {
    std::string joined;
    for (size_t i = 0; i < layout.Lines().size(); ++i) {
        if (i > 0) joined += '|';
        const platform::text::TextLine& line = layout.Lines()[i];
        for (uint32_t at = line.begin; at < line.end; ++at)
            platform::text::AppendUtf8(layout.CodePoints()[at], joined);
    }
    return joined;
}

// A machine whose fonts are the files the test puts in folder(): the library is made over a
// fontconfig file naming only that folder (after the files are in place: Install), and the
// system's fonts come back when the test ends.
class OwnFontsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("gloamward_fonts_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "fonts");
    }
    void TearDown() override {
        platform::text::FontLibrary::UseConfiguration({});
        std::filesystem::remove_all(root_);
    }
    std::filesystem::path Folder() const { return root_ / "fonts"; }
    void Install() {
        const std::filesystem::path config = root_ / "fonts.conf";
        std::ofstream(config) << "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n"
                              << "<fontconfig><dir>" << Folder().string() << "</dir><cachedir>"
                              << (root_ / "cache").string() << "</cachedir></fontconfig>\n";
        platform::text::FontLibrary::UseConfiguration(config);
    }

  private:
    std::filesystem::path root_;
};

}  // namespace test
