// Texts in the scripts the game ships: Latin and Cyrillic in the default font, Chinese through a
// fallback font found for the characters it lacks; and one picture of all three to look at.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/render/render_target.h"
#include "text_fixture.h"

namespace {

using platform::TextBlock;
using platform::TextStyle;
using platform::text::FontLibrary;

struct Script {
    const char* name;
    const char* text;
};
const Script kScripts[] = {
    {"Latin", "Find the ghosts!"},
    {"Cyrillic", "Найди призраков!"},
    {"Chinese", "找到幽灵！"},
};

TEST(Scripts, EachDrawsItsGlyphs) {
    TextStyle style;
    style.fontSize = 32;
    for (const Script& script : kScripts) {
        SCOPED_TRACE(script.name);
        TextBlock block;
        ASSERT_TRUE(block.Update(script.text, style, 400, 60));
        const test::Ink ink = test::InkOf(block);
        // A glyph of 32 pixels covers well over 20 pixels; five or more glyphs per text.
        EXPECT_GT(ink.count, 100);
        EXPECT_GT(ink.maxX - ink.minX, 60) << "the ink spreads along the line";
    }
}

TEST(Scripts, ChineseComesFromAFallbackTheDefaultFontLacks) {
    FontLibrary& library = FontLibrary::Get();
    const int primary = library.FaceOfFamily("");
    ASSERT_NE(primary, platform::text::kPlaceholderFace);
    EXPECT_NE(library.FileOf(primary).find("Andika"), std::string::npos) << library.FileOf(primary);
    for (const char32_t c : {U'找', U'到', U'幽', U'灵', U'！'}) {
        EXPECT_FALSE(TTF_GlyphIsProvided32(library.Open(primary, 24), c)) << "U+" << std::hex << unsigned(c);
        const int fallback = library.FaceFor(primary, c);
        ASSERT_NE(fallback, primary) << "U+" << std::hex << unsigned(c);
        EXPECT_TRUE(TTF_GlyphIsProvided32(library.Open(fallback, 24), c)) << library.FileOf(fallback);
    }
    // Latin and Cyrillic stay in the default font.
    for (const char32_t c : {U'F', U'!', U'Н', U'й'})
        EXPECT_EQ(library.FaceFor(primary, c), primary);

    // The fallback draws real glyphs, not the default font's missing-glyph marks: those are
    // alike, while the four characters differ from one another.
    TextStyle style;
    style.fontSize = 40;
    std::vector<std::vector<uint8_t>> pictures;
    for (const char* one : {"找", "到", "幽", "灵"}) {
        TextBlock block;
        block.Update(one, style, 60, 60);
        EXPECT_GT(test::InkOf(block).count, 80) << one;
        pictures.emplace_back(block.Pixels().begin(), block.Pixels().end());
    }
    for (size_t i = 1; i < pictures.size(); ++i)
        EXPECT_NE(pictures[i], pictures[0]);
}

// Writes the three scripts into one frame as PNG (left in the test's temporary folder, for a
// person to look at) and checks the file holds what was drawn.
TEST(Scripts, DrawnIntoAFrameAndSavedAsPng) {
    std::string error;
    const std::unique_ptr<platform::RenderTarget> target =
        platform::RenderTarget::CreateOffscreen(480, 240, error);
    ASSERT_NE(target, nullptr) << error;
    target->Clear({0.12f, 0.1f, 0.3f, 1.0f});
    TextStyle style;
    style.fontSize = 40;
    style.alignment = platform::TextAnchor::MiddleCenter;
    int row = 0;
    std::vector<std::unique_ptr<TextBlock>> blocks;
    for (const Script& script : kScripts) {
        auto& block = blocks.emplace_back(std::make_unique<TextBlock>());
        block->Update(script.text, style, 460, 70);
        const platform::TextureHandle texture =
            target->DynamicTexture(static_cast<uint64_t>(row + 1), block->Revision(), block->Width(),
                                   block->Height(), block->Pixels());
        target->DrawImage(texture, {10.0f, 10.0f + 75.0f * static_cast<float>(row), 460.0f, 70.0f}, false,
                          false, {255, 230, 140, 255});
        ++row;
    }
    const std::filesystem::path file =
        std::filesystem::path(::testing::TempDir()) / "gloamward_text_scripts.png";
    ASSERT_TRUE(target->SavePng(file, error)) << error;
    std::cout << "three scripts drawn into " << file.string() << '\n';

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(platform::ReadPng(file, width, height, pixels, error)) << error;
    ASSERT_EQ(width, 480);
    // Every band of the frame holds lamp-yellow ink.
    for (int band = 0; band < 3; ++band) {
        int lit = 0;
        for (int y = 10 + 75 * band; y < 80 + 75 * band; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) + x) * 4];
                lit += p[0] > 200 && p[1] > 180 && p[2] < 160;
            }
        }
        EXPECT_GT(lit, 150) << kScripts[band].name;
    }
}

}  // namespace
