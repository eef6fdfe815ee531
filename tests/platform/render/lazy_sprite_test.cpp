// A sprite reads only its size when loaded and decodes its pixels once, when first needed.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_folder_test.h"
#include "platform/authoring/content_check.h"
#include "platform/core/log.h"
#include "platform/render/image_decode.h"
#include "platform/render/sprite.h"

namespace {

namespace fs = std::filesystem;

// A PNG that declares 8 by 4 pixels in a sound header and holds no picture after it.
const std::string kTornPng = std::string("\x89PNG\r\n\x1a\n", 8) + std::string("\0\0\0\x0dIHDR", 8) +
                             std::string("\0\0\0\x08\0\0\0\x04\x08\x06\0\0\0", 13) + "crc!torn off here";

using LazySprite = render_test::PictureFolderTest;

// A sprite answers its size from the file's header before any pixel is decoded, so both readers
// must give the same numbers, or whatever was laid out from the first would not fit the pixels of
// the second.
TEST_F(LazySprite, TheDeclaredSizeOfEveryShippedImageIsTheDecodedSize) {
    size_t images = 0;
    for (const auto& entry : fs::recursive_directory_iterator(GLOAMWARD_CONTENT_DIR "/resources")) {
        const std::string extension = entry.path().extension().string();
        // The comparison is exact and case-sensitive, so a file ending in ".PNG" is passed over
        // and not counted.
        if (extension != ".svg" && extension != ".png") continue;
        SCOPED_TRACE(entry.path().string());
        ++images;
        int declaredWidth = 0;
        int declaredHeight = 0;
        // A picture that cannot be read ends the whole test here, while a size mismatch below is
        // noted and the walk goes on to the next file.
        ASSERT_TRUE(platform::ReadDeclaredImageSize(entry.path(), declaredWidth, declaredHeight));
        int width = 0;
        int height = 0;
        std::vector<uint8_t> pixels;
        std::string error;
        ASSERT_TRUE(platform::DecodeImageFile(entry.path(), width, height, pixels, error)) << error;
        EXPECT_EQ(declaredWidth, width);
        EXPECT_EQ(declaredHeight, height);
    }
    // With no picture found the loop checks nothing and would pass, so at least one is required.
    EXPECT_GT(images, 0u);
}

// A case that leaves out both sizes gets 0 for them, which marks it as one that must be refused.
struct DeclaredCase {
    const char* name;
    std::string bytes;
    int width = 0;  // 0: the file is refused
    int height = 0;
};

// An SVG is drawn at the size its root declares (absolute units at 96 pixels to the inch, rounded
// up), or its viewBox's where it has none; the decode keeps to that size.
TEST_F(LazySprite, TheDeclaredSizeIsTheDecodedSize) {
    // Worked sizes: 30mm is 30 / 25.4 * 96 = 113.4, so 114, and 20mm is 75.6, so 76. Each side is
    // settled by itself: width 10 with a 20 by 30 viewBox gives 10 by 30, not 10 by 15. The first
    // SVG holds a commented-out root of 1 by 1 that must be skipped. The truncated PNG's 20 bytes
    // end after the width, before the height.
    const std::vector<DeclaredCase> cases = {
        {"png header", kTornPng, 8, 4},
        {"svg width and height",
         "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"1\"> -->\n"
         "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"120px\" height=\"144\" "
         "viewBox=\"0 0 12 14\"></svg>",
         120, 144},
        {"svg viewBox only", "<svg viewBox=\"0,0 300 270\"/>", 300, 270},
        {"svg in millimetres", "<svg width=\"30mm\" height=\"20mm\"/>", 114, 76},
        {"svg in percent", "<svg width=\"100%\" height=\"100%\" viewBox=\"0 0 10 10\"/>", 10, 10},
        {"svg fraction", "<svg width=\"10.5\" height=\"10\"/>", 11, 10},
        {"svg width alone", "<svg width=\"10\" viewBox=\"0 0 20 30\"/>", 10, 30},
        {"svg without a size", "<svg xmlns=\"http://www.w3.org/2000/svg\"></svg>"},
        {"svgz-like element name only", "<svgx width=\"10\" height=\"10\"/>"},
        {"truncated png", kTornPng.substr(0, 20)},
        {"text", "not a picture at all"},
    };
    for (const DeclaredCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The first character picks the extension, so plain text goes out as a PNG. Cases of one
        // kind overwrite the same file.
        const fs::path file = Write(c.bytes.starts_with("<") ? "Case.svg" : "Case.png", c.bytes);
        int width = 0;
        int height = 0;
        EXPECT_EQ(platform::ReadDeclaredImageSize(file, width, height), c.width != 0);
        // Refused cases stop here, as they have no size to compare a decode with.
        if (c.width == 0) continue;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        // The decoder agrees wherever it reads the file at all (every case but the torn PNG).
        std::vector<uint8_t> pixels;
        std::string error;
        const bool decoded = platform::DecodeImageFile(file, width, height, pixels, error);
        // Of the cases that declare a size, only the torn PNG does not start with "<", so this
        // expects every SVG to decode and that PNG to fail.
        EXPECT_EQ(decoded, c.bytes.starts_with("<")) << error;
        if (decoded) {
            EXPECT_EQ(width, c.width);
            EXPECT_EQ(height, c.height);
            EXPECT_EQ(pixels.size(), static_cast<size_t>(c.width * c.height * 4));
        }
    }
    int width = 0;
    int height = 0;
    EXPECT_FALSE(platform::ReadDeclaredImageSize(folder_ / "Missing.png", width, height));
}

TEST_F(LazySprite, ADecodeThatFailsLaterLogsOnceAndTurnsTheSpriteBroken) {
    const fs::path torn = Write("Torn.png", kTornPng);
    // The capture has to exist before the sprite is loaded, or a line logged during loading would
    // be missed.
    const platform::log::Capture log;
    const auto sprite = platform::Sprite::FromFile(torn, "Torn.png");
    EXPECT_TRUE(log.Lines().empty()) << "loading reads only the header";
    EXPECT_EQ(sprite->Width(), 8);
    EXPECT_EQ(sprite->Height(), 4);

    // Asking for the pixels sets off the decode. The declared 8 by 4 has to be checked before
    // this, because the failure replaces it with the broken size.
    EXPECT_TRUE(sprite->Pixels().empty());
    EXPECT_TRUE(sprite->Broken());
    // Asking again after the failure still answers false and must not add a second log line.
    EXPECT_FALSE(sprite->Decode());
    ASSERT_EQ(log.Lines().size(), 1u) << "one line, however often it is asked";
    EXPECT_TRUE(log.Contains(torn.string()));
    EXPECT_EQ(sprite->Width(), platform::Sprite::kBrokenSize);
    EXPECT_EQ(sprite->Height(), platform::Sprite::kBrokenSize);
}

TEST_F(LazySprite, ASoundImageDecodesOnFirstUseAtItsDeclaredSize) {
    const fs::path file = Write("Dot.svg",
                                "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"6\" height=\"3\">"
                                "<rect width=\"6\" height=\"3\" fill=\"#ff0000\"/></svg>");
    const auto sprite = platform::Sprite::FromFile(file, "Dot.svg");
    EXPECT_EQ(sprite->Width(), 6);
    EXPECT_EQ(sprite->Height(), 3);
    // Four bytes a pixel make 72 here. It is an ASSERT because the lines below index into the
    // pixels.
    ASSERT_EQ(sprite->Pixels().size(), 6u * 3u * 4u);
    EXPECT_FALSE(sprite->Broken());
    EXPECT_EQ(sprite->Pixels()[0], 255);
    // Byte 3 is the first pixel's alpha, as byte 0 is its red.
    EXPECT_EQ(sprite->Pixels()[3], 255);
    EXPECT_EQ(sprite->Width(), 6);
}

TEST_F(LazySprite, TheContentCheckDecodesEveryImageItLoadsAndReportsABadOne) {
    // The header is sound, so loading alone finds no fault; it shows only when the check decodes
    // the pixels.
    Write("content/resources/Torn.png", kTornPng);
    Write("content/resources/Dot.svg",
          "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>");
    Write("content/resources/Good.prefab",
          R"({"root": {"id": 1, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Dot"}}]}})");
    Write("content/resources/Cracked.png", kTornPng);
    Write("content/resources/Bad.prefab",
          R"({"root": {"id": 1, "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Torn"}}]}})");
    // An image only a scene uses is checked too.
    Write("content/scenes/Room.scene", R"({"roots": [
        {"name": "Wall", "components": [{"type": "SpriteRenderer", "fields": {"sprite": "Cracked"}}]}]})");
    // The check gets the folder that holds both resources and scenes.
    const std::vector<std::string> faults = platform::CheckContent(folder_ / "content");
    // One fault for each torn picture and none for Dot. The prefab's picture comes before the
    // scene's, and the indexing below relies on that order.
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Torn.png: not a readable image"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("Cracked.png: not a readable image"), std::string::npos) << faults[1];
    // The checking state must be over once the call returns, even when it found faults.
    EXPECT_FALSE(platform::CheckingContent());
}

}  // namespace
