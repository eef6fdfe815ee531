// Pictures from content folders and downloaded packages may be hostile: each is read as the
// format its name says, refused from its header when it is beyond the bounds, screened before the
// SVG rasteriser sees it, and paid for from one budget of all pictures held; a refused picture is
// a broken sprite whose one log line names the file, and a fault of the content check.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "picture_folder_test.h"
#include "platform/authoring/content_check.h"
#include "platform/core/log.h"
#include "platform/render/image_decode.h"
#include "platform/render/picture_budget.h"
#include "platform/render/sprite.h"

namespace {

namespace fs = std::filesystem;
using platform::PictureBudget;
using platform::Sprite;

std::string BigEndian(uint32_t value) {
    return {static_cast<char>(value >> 24), static_cast<char>(value >> 16), static_cast<char>(value >> 8),
            static_cast<char>(value)};
}

// A PNG's signature and header declaring `width` by `height` RGBA pixels, and nothing after it.
std::string PngHeader(uint32_t width, uint32_t height) {
    return std::string("\x89PNG\r\n\x1a\n", 8) + BigEndian(13) + "IHDR" + BigEndian(width) +
           BigEndian(height) + std::string("\x08\x06\0\0\0", 5) + "crc!";
}

std::string ReadBytes(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class HostilePicture : public render_test::PictureFolderTest {
  protected:
    // A real, transparent picture of `width` by `height` pixels, written by SDL as `name`
    // (".png" as PNG, ".bmp" as BMP).
    fs::path WritePicture(const std::string& name, int width, int height) const {
        const fs::path file = folder_ / name;
        fs::create_directories(file.parent_path());
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        EXPECT_NE(surface, nullptr) << SDL_GetError();
        const int written = file.extension() == ".bmp" ? SDL_SaveBMP(surface, file.string().c_str())
                                                       : IMG_SavePNG(surface, file.string().c_str());
        EXPECT_EQ(written, 0) << SDL_GetError();
        SDL_FreeSurface(surface);
        return file;
    }
    // Loads `file` as a sprite and expects it broken at once with one log line naming the file
    // and saying `why`.
    void ExpectRefused(const fs::path& file, const std::string& why) const {
        const platform::log::Capture log;
        const size_t reserved = PictureBudget::Reserved();
        const auto sprite = Sprite::FromFile(file, file.filename().string());
        EXPECT_TRUE(sprite->Broken());
        EXPECT_EQ(sprite->Width(), Sprite::kBrokenSize);
        EXPECT_EQ(PictureBudget::Reserved(), reserved) << "a refused picture holds nothing";
        ASSERT_EQ(log.Lines().size(), 1u) << ::testing::PrintToString(log.Lines());
        EXPECT_TRUE(log.Contains(file.string())) << log.Lines()[0];
        EXPECT_TRUE(log.Contains(why)) << log.Lines()[0];
    }
};

// Each of these once went to the decoder, which took gigabytes for them (or overflowed its row
// offsets, or crashed inside the PNG library) before it gave up or went on.
TEST_F(HostilePicture, APngBeyondTheBoundsIsRefusedFromItsHeader) {
    struct Case {
        uint32_t width, height;
        const char* why;
    };
    for (const Case& c : {Case{16384, 32769, "wider or taller than the 8192 pixels drawn"},
                          Case{30000, 30000, "wider or taller"}, Case{16000, 16000, "wider or taller"},
                          Case{20000, 20000, "wider or taller"}, Case{8193, 1, "wider or taller"},
                          Case{4097, 4097, "above the 16777216 pixels drawn"}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        ExpectRefused(Write("Huge.png", PngHeader(c.width, c.height)),
                      "a picture of " + std::to_string(c.width) + " by " + std::to_string(c.height));
    }
    // At the bounds, a real picture decodes.
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
    std::string error;
    ASSERT_TRUE(platform::DecodeImageFile(WritePicture("Strip.png", 8192, 2), width, height, pixels, error))
        << error;
    EXPECT_EQ(width, 8192);
    EXPECT_EQ(pixels.size(), 8192u * 2 * 4);
}

TEST_F(HostilePicture, APictureIsReadOnlyAsTheFormatItsNameSays) {
    const std::string png = ReadBytes(WritePicture("Real.png", 4, 4));
    const std::string bmp = ReadBytes(WritePicture("Real.bmp", 4, 4));
    // Another program's layered format: its decoder believed the header's sizes.
    const std::string xcf = std::string("gimp xcf v011\0", 14) + BigEndian(0x7fffffff) +
                            BigEndian(0x7fffffff) + std::string(64, '\xff');
    const std::string svg = "<svg width=\"4\" height=\"4\"><rect width=\"4\" height=\"4\"/></svg>";
    struct Case {
        const char* name;
        std::string bytes;
        const char* why;
    };
    for (const Case& c :
         {Case{"Bitmap.svg", bmp, "not an SVG document"}, Case{"Layers.png", xcf, "not a PNG file"},
          Case{"Drawing.png", svg, "not a PNG file"}, Case{"Photo.svg", png, "binary data"},
          Case{"Real.bmp", bmp, "not a picture file (pictures are .png or .svg files)"}}) {
        SCOPED_TRACE(c.name);
        ExpectRefused(Write(c.name, c.bytes), c.why);
    }
    EXPECT_FALSE(Sprite::FromFile(Write("Same.png", png), "Same.png")->Broken());
}

// Found by fuzzing the rasteriser: a document it measures by its shapes, one whose size it never
// reads (a tag left open, a viewBox that stops the reading, a space before a number) and so leaks, dashes without bound, an inner
// <svg> that resizes the picture, and documents beyond the bounds.
TEST_F(HostilePicture, AnSvgTheRasteriserCouldNotSurviveIsRefusedBeforeItSeesIt) {
    std::string deep = "<svg width=\"10\" height=\"10\">";
    for (int i = 0; i < 33; ++i)
        deep += "<g>";
    deep += "<rect width=\"1\" height=\"1\"/>";
    for (int i = 0; i < 33; ++i)
        deep += "</g>";
    deep += "</svg>";
    const std::string large =
        "<svg width=\"10\" height=\"10\"><!--" + std::string(128 * 1024, '-') + "--></svg>";
    struct Case {
        const char* name;
        std::string text;
        const char* why;
    };
    for (const Case& c : {
             Case{"Shapes.svg",
                  ReadBytes(GLOAMWARD_TESTS_DIR "/platform/render/hostile/sized_by_its_shapes.svg"),
                  "declares no size"},
             Case{"Open.svg", "<svg width=\"120\" height=\"144\" viewBox=\"0 0 12 14\"", "ends inside a tag"},
             Case{"Box.svg",
                  "<svg width=\"12\" viewBox=\"12\" height=\"14\"><rect width=\"9\" height=\"9\"/></svg>",
                  "viewBox \"12\" is not four numbers"},
             Case{"Dashes.svg",
                  "<svg width=\"100\" height=\"100\"><path d=\"M0 0 L100000 100000\" stroke=\"#000\" "
                  "stroke-dasharray=\"0.00001\"/></svg>",
                  "dashed strokes"},
             Case{"Found.svg",
                  ReadBytes(GLOAMWARD_TESTS_DIR "/platform/render/hostile/one_stop_gradient.svg"),
                  "a gradient of fewer than two stops"},
             Case{"Glow.svg",
                  "<svg width=\"100\" height=\"100\"><defs><radialGradient id=\"g\"><stop offset=\"0\" "
                  "stop-color=\"#fff\"/></radialGradient></defs><circle r=\"50\" fill=\"url(#g)\"/></svg>",
                  "a gradient of fewer than two stops"},
             Case{"Styled.svg",
                  "<svg width=\"100\" height=\"100\"><path d=\"M0 0 L100000 100000\" "
                  "style=\"stroke:#000;stroke-dasharray:0.00001\"/></svg>",
                  "dashed strokes"},
             Case{"Stroke.svg",
                  "<svg width=\"100\" height=\"100\"><g transform=\"translate(5 5) scale(1000)\"><path "
                  "d=\"M0 0 L1 1 L0 1\" stroke=\"#000\" stroke-width=\"90\" "
                  "stroke-linejoin=\"round\"/></g></svg>",
                  "a stroke wider than the 16384 pixels drawn"},
             Case{"StyledStroke.svg",
                  "<svg width=\"100\" height=\"100\"><g style=\"fill:none; transform: scale(1000)\"><path "
                  "d=\"M0 0 L1 1 L0 1\" style=\"stroke:#000;stroke-width:90\"/></g></svg>",
                  "a stroke wider than the 16384 pixels drawn"},
             Case{"Plus.svg",  // a sign without a number, last in a transform: read past its end once
                  "<svg width=\"10\" height=\"10\"><rect transform=\"rotate(-17 662 438+)\" "
                  "stroke-width=\"9e9\"/></svg>",
                  "a stroke wider than"},
             Case{"Inner.svg", "<svg width=\"10\" height=\"10\"><svg width=\"8000\" height=\"8000\"/></svg>",
                  "an <svg> element inside it"},
             Case{"Deep.svg", deep, "nested more than 32 elements deep"},
             Case{"Large.svg", large, "above the 131072 read"},
             Case{"Wide.svg", "<svg width=\"100000\" height=\"10\"/>", "wider or taller"},
             Case{"Em.svg", "<svg width=\"10em\" height=\"10\"/>", "width \"10em\" is not a length"},
             Case{"Spaced.svg", "<svg width=\"281\" height=\" 9\"/>", "height \" 9\" is not a length"},
             Case{"Slash.svg", "<svg/ width=\"281\" height=\"259\">", "its first element is <svg/>"},
             Case{"Page.svg", "<html><svg width=\"10\" height=\"10\"/></html>",
                  "its first element is <html>"},
         }) {
        SCOPED_TRACE(c.name);
        ExpectRefused(Write(c.name, c.text), c.why);
    }
}

TEST_F(HostilePicture, ThePicturesHeldAtOnceShareOneBudgetReturnedWhenTheyAreFreed) {
    const fs::path small = Write("Small.svg", "<svg width=\"10\" height=\"10\"/>");  // 400 bytes decoded
    const fs::path big = Write("Big.svg", "<svg width=\"20\" height=\"20\"/>");      // 1600 bytes decoded
    const size_t before = PictureBudget::Reserved();
    PictureBudget::Reservation others;
    std::string error;
    ASSERT_TRUE(others.Take(PictureBudget::kBytes - before - 1000, error)) << error;

    auto first = Sprite::FromFile(small, "Small.svg");
    EXPECT_FALSE(first->Broken());
    EXPECT_EQ(PictureBudget::Reserved(), PictureBudget::kBytes - 600);
    {
        SCOPED_TRACE("past the budget");
        ExpectRefused(big, "that all pictures loaded at once may take");
    }
    first.reset();
    others.Reset();
    EXPECT_EQ(PictureBudget::Reserved(), before);
    auto again = Sprite::FromFile(big, "Big.svg");
    EXPECT_FALSE(again->Broken());
    EXPECT_EQ(PictureBudget::Reserved(), before + 1600);
    again.reset();
    EXPECT_EQ(PictureBudget::Reserved(), before);
}

// A picture the check refuses is a fault naming it, like one that cannot be decoded: a picture
// within the decoder's reach but beyond ours once passed the check and then stopped the game.
TEST_F(HostilePicture, TheContentCheckReportsARefusedPictureNamingIt) {
    WritePicture("content/resources/Wide.png", 8193, 2);
    Write("content/resources/Tall.svg", "<svg width=\"10\" height=\"9000\"/>");
    Write("content/resources/Fine.svg", "<svg width=\"10\" height=\"10\"/>");
    for (const char* name : {"Wide", "Tall", "Fine"})
        Write(std::string("content/resources/Uses") + name + ".prefab",
              std::string(
                  R"({"root": {"id": 1, "components": [{"type": "SpriteRenderer", "fields": {"sprite": ")") +
                  name + R"("}}]}})");
    const std::vector<std::string> faults = platform::CheckContent(folder_ / "content");
    ASSERT_EQ(faults.size(), 2u) << ::testing::PrintToString(faults);
    EXPECT_NE(faults[0].find("Tall.svg: a picture of 10 by 9000 pixels"), std::string::npos) << faults[0];
    EXPECT_NE(faults[1].find("Wide.png: a picture of 8193 by 2 pixels"), std::string::npos) << faults[1];
}

}  // namespace
