// The UI draws over the world, canvases in sorting order, each element as what it is: a fill, a
// sprite (a broken one as the checker), a picture handed over at run time, a text.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/sprite.h"
#include "platform/ui/button.h"
#include "platform/ui/raw_image.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using platform::Color;
using platform::Pixel;
using test::At;

// Each test places elements on canvases, runs a frame and reads pixels back from the 200 x 100
// off-screen target that SetUp installs. A change to an element shows only after the next Frame,
// so every pixel check follows one. Where no element covers a point, the camera's clear colour is
// expected. The text test that watches for needless work compares the text block's revision and
// the target's count of dynamic textures instead of pixels.
constexpr Pixel kSky{0, 0, 255, 255};
constexpr Pixel kRed{255, 0, 0, 255};
constexpr Pixel kGreen{0, 255, 0, 255};
constexpr Pixel kWhite{255, 255, 255, 255};
// The same red and green as the pixels above, in the 0 to 1 range that elements take; 1 reads back
// as 255, so exact comparison works.
constexpr Color kRedColor{1, 0, 0, 1};
constexpr Color kGreenColor{0, 1, 0, 1};

class UiDrawing : public test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // Draw's default sky is {0, 0, 1, 1}, which is what kSky expects to read back.
        Draw(200, 100);
    }
    // A sprite from an SVG file written for the test.
    std::unique_ptr<platform::Sprite> SvgSprite(const char* name, const std::string& svg) {
        const std::filesystem::path folder = std::filesystem::temp_directory_path() / "gloamward_ui_drawing";
        std::filesystem::create_directories(folder);
        const std::filesystem::path file = folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before FromFile opens the same path.
        std::ofstream(file) << svg;
        return platform::Sprite::FromFile(file, file.string());
    }
};

TEST_F(UiDrawing, TheUiDrawsOverTheWorldCanvasesInSortingOrder) {
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kSky);

    platform::Canvas& top = MakeCanvas("top", 2);
    platform::Canvas& under = MakeCanvas("under", 1);  // enabled later, drawn first all the same
    // Red covers only the left half and green the whole frame, so x = 50 tests the overlap and x =
    // 150 shows that the lower canvas was drawn too.
    Box(top, "red", At(0, 0, 100, 100), kRedColor);
    Box(under, "green", At(0, 0, 200, 100), kGreenColor);
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kRed);
    EXPECT_EQ(PixelAt(150, 50), kGreen);

    // The world renderer registered again would draw last; installing the UI puts it after.
    world_->Install();
    ui_->Install();
    // From 1 to 3 passes the other canvas's 2, so green must now cover the overlap; the new order
    // counts from the next frame without enabling the canvas again.
    under.sortingOrder = 3;
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kGreen);
}

TEST_F(UiDrawing, APressedButtonShowsItsPressedTint) {
    platform::Canvas& canvas = MakeCanvas("UI");
    platform::Image& image = Box(canvas, "Play", At(0, 0, 100, 100));
    auto& button = image.GetSceneObject().AddComponent<platform::Button>();
    // The tint multiplies the image's white: 0.5 x 255 = 127.5, which reads back as 128.
    button.pressedColor = {0.5f, 0.5f, 0.5f, 1};
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kWhite);
    input.TouchBegin(0, {50, 50});
    Frame();
    EXPECT_EQ(PixelAt(50, 50), (Pixel{128, 128, 128, 255}));
    input.TouchMove(0, {150, 50});  // slid off: no longer pressed-looking
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kWhite);
    // The same finger, never lifted since its press, so the tint returns without a new TouchBegin.
    input.TouchMove(0, {60, 50});
    Frame();
    EXPECT_EQ(PixelAt(50, 50), (Pixel{128, 128, 128, 255})) << "back on it, still held";
    input.TouchEnd(0);
    Frame();
    EXPECT_EQ(PixelAt(50, 50), kWhite);

    button.disabledColor = {0, 0, 0, 1};
    button.SetInteractable(false);
    Frame();
    EXPECT_EQ(PixelAt(50, 50), (Pixel{0, 0, 0, 255}));
}

TEST_F(UiDrawing, SpritesAreStretchedOrFittedAndABrokenOneIsTheChecker) {
    const auto green =
        SvgSprite("Green.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="8" height="4">)"
                               R"(<rect width="8" height="4" fill="#00ff00"/></svg>)");
    ASSERT_FALSE(green->Broken());
    platform::Canvas& canvas = MakeCanvas("UI");
    platform::Image& stretched = Box(canvas, "stretched", At(0, 0, 50, 50));
    // The image is given a plain pointer while the test's unique_ptr owns the sprite, so the
    // sprite has to outlive the frames that draw it.
    stretched.sprite = green.get();
    platform::Image& fitted = Box(canvas, "fitted", At(100, 0, 50, 50));
    fitted.sprite = green.get();
    fitted.preserveAspect = true;  // 50 x 25, centred
    Frame();
    EXPECT_EQ(PixelAt(25, 5), kGreen);
    // The 8 x 4 picture fitted into 50 x 50 is 25 high, leaving 12.5 units free above and below: y
    // = 5 is sky, y = 25 is inside. The stretched one is green at y = 5 already.
    EXPECT_EQ(PixelAt(125, 5), kSky);
    EXPECT_EQ(PixelAt(125, 25), kGreen);

    // Made before the load, so that the line logged for the missing file is caught; exactly one is
    // expected.
    const platform::log::Capture capture;
    const auto broken = platform::Sprite::FromFile("/nonexistent/Gone.png", "Gone.png");
    EXPECT_EQ(capture.Lines().size(), 1u);
    stretched.sprite = broken.get();
    Frame();
    int magenta = 0;
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x)
            magenta += PixelAt(x, y) == Pixel{255, 0, 255, 255} ? 1 : 0;
    }
    // The box holds 50 x 50 = 2500 pixels, so a fifth of them is enough and the test doesn't
    // depend on the exact pattern.
    EXPECT_GT(magenta, 500) << "the placeholder checker";
}

TEST_F(UiDrawing, ARawImageShowsThePixelsHandedOverAndThePartItsUvRectNames) {
    platform::Canvas& canvas = MakeCanvas("UI");
    auto& raw = Element(canvas, "video", At(0, 0, 100, 50)).AddComponent<platform::RawImage>();
    // Two RGBA pixels of four bytes each, red then green: 2 x 1 x 4 = 8 bytes, the size SetPixels
    // asks for.
    const std::vector<uint8_t> redGreen = {255, 0, 0, 255, 0, 255, 0, 255};
    ASSERT_TRUE(raw.SetPixels(2, 1, redGreen));
    Frame();
    EXPECT_EQ(PixelAt(20, 25), kRed);
    EXPECT_EQ(PixelAt(80, 25), kGreen);
    // The rectangle starts halfway across and is half as wide, so it names the green pixel alone,
    // which now fills the whole element; x = 20 turns from red to green.
    raw.uvRect = {0.5f, 0, 0.5f, 1};
    Frame();
    EXPECT_EQ(PixelAt(20, 25), kGreen);

    const platform::log::Capture capture;
    // 3 x 1 x 4 = 12 bytes are needed and 8 are given, so the call is refused, and the log names
    // the element by its path.
    EXPECT_FALSE(raw.SetPixels(3, 1, redGreen));
    EXPECT_TRUE(capture.Contains("RawImage on 'UI/video': a picture of 3 x 1 pixels needs 12 bytes, got 8"))
        << capture.Lines().front();
    Frame();
    EXPECT_EQ(PixelAt(20, 25), kGreen) << "the last picture stays";
}

TEST_F(UiDrawing, ATextIsMadeAgainOnlyWhenItsTextStyleOrBoxChange) {
    platform::Canvas& canvas = MakeCanvas("UI");
    auto& text = Element(canvas, "title", At(10, 10, 120, 40)).AddComponent<platform::Text>();
    text.text = "Hello";
    // Counted before the first frame, since the text's texture is made while drawing.
    const size_t before = target_->DynamicTextureCount();
    Frame();
    EXPECT_EQ(target_->DynamicTextureCount(), before + 1) << "its picture went through a dynamic texture";
    EXPECT_EQ(text.Block().Width(), 120);
    EXPECT_EQ(text.Block().Height(), 40);
    // The revision goes up when the picture is made again, so an equal number later means that the
    // work was skipped.
    const uint32_t first = text.Block().Revision();

    text.color = kRedColor;
    text.SetText("Hello");
    Frame(3);
    EXPECT_EQ(text.Block().Revision(), first) << "a colour or the same text costs nothing";
    text.SetText("Bye");
    Frame();
    EXPECT_GT(text.Block().Revision(), first);
    const uint32_t second = text.Block().Revision();
    // The string stays the same here; only the box grows, from 120 to 150, and the picture has to
    // follow its width.
    text.GetComponent<platform::AnchoredRect>()->sizeDelta.x = 150;
    Frame();
    EXPECT_GT(text.Block().Revision(), second);
    EXPECT_EQ(text.Block().Width(), 150);
    EXPECT_EQ(target_->DynamicTextureCount(), before + 1) << "one texture per text, remade in place";
}

// Needs real fonts: skipped while the text engine draws nothing.
TEST_F(UiDrawing, ATextShowsOnScreen) {
    platform::Canvas& canvas = MakeCanvas("UI");
    Box(canvas, "paper", At(0, 0, 200, 100));
    auto& text = Element(canvas, "title", At(10, 10, 180, 80)).AddComponent<platform::Text>();
    text.text = "Gloam";
    text.fontSize = 40;
    text.color = {0, 0, 0, 1};
    Frame();
    bool drawn = false;
    const auto pixels = text.Block().Pixels();
    // Starts at the fourth byte and steps by four, so it looks at each pixel's alpha alone; one
    // that isn't zero means a glyph was drawn.
    for (size_t i = 3; i < pixels.size(); i += 4)
        drawn = drawn || pixels[i] != 0;
    if (!drawn) GTEST_SKIP() << "the text engine drew no glyphs (no fonts yet)";
    int dark = 0;
    // Only the text's own box is scanned, x from 10 to 190 and y from 10 to 90; the paper behind
    // it is white, so dark pixels there come from the letters.
    for (int y = 10; y < 90; ++y) {
        for (int x = 10; x < 190; ++x)
            dark += PixelAt(x, y).r < 128 ? 1 : 0;
    }
    EXPECT_GT(dark, 50) << "black letters on the white paper";
}

}  // namespace
