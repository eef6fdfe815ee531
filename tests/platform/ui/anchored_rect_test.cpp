// Rectangles keep their place at any window size and aspect, through the canvas's scaler, and are
// worked out again only when something they depend on changed.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace {

using platform::AnchoredRect;
using platform::Camera;
using platform::Canvas;
using platform::PixelRect;
using platform::SceneObject;
using test::Placed;

struct Screen {
    int width;
    int height;
};
// The reference size itself, the same turned upright, and a 4:3 window. The tables below hold
// their expected values in this order.
constexpr Screen kScreens[] = {{1280, 720}, {720, 1280}, {1024, 768}};

class Rectangles : public test::UiTest {};

// Matching the width gives 720 / 1280 = 0.5625 for the upright window, matching the height 1280 /
// 720 = 1.78. The blend multiplies powers of the two, so halfway is the square root of their
// product: exactly 1 here, where a plain average would give 1.17.
TEST_F(Rectangles, TheScalerMatchesWidthHeightOrABlend) {
    Canvas& canvas = MakeCanvas("UI");
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280, 720};
    const struct {
        float match;
        float scales[3];  // at each of kScreens
    } cases[] = {
        {0.0f, {1.0f, 0.5625f, 0.8f}},
        {1.0f, {1.0f, 1280.0f / 720.0f, 768.0f / 720.0f}},
        {0.5f, {1.0f, 1.0f, std::sqrt(0.8f * 768.0f / 720.0f)}},
    };
    for (const auto& c : cases) {
        canvas.matchWidthOrHeight = c.match;
        // The index picks the window and its expected scale together, so kScreens and scales must
        // stay the same length and in the same order.
        for (size_t s = 0; s < 3; ++s)
            EXPECT_NEAR(canvas.ScaleFactor(kScreens[s].width, kScreens[s].height), c.scales[s], 1e-5)
                << "match " << c.match << " at " << kScreens[s].width << " x " << kScreens[s].height;
    }
    // The reference resolution and the match stay set from the loop; in this mode a canvas unit is
    // one pixel whatever they hold.
    canvas.scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    EXPECT_EQ(canvas.ScaleFactor(720, 1280), 1.0f);
}

TEST_F(Rectangles, KeepTheirPlaceAtEveryWindowSize) {
    // Matching the width of 1280: a canvas unit is 1, 0.5625 and 0.8 pixels at the three sizes.
    Canvas& canvas = MakeCanvas("UI");
    canvas.scaleMode = Canvas::ScaleMode::ScaleWithScreenSize;
    canvas.referenceResolution = {1280, 720};
    canvas.matchWidthOrHeight = 0;
    // Made before the table because the last case uses it as its parent. In the reference window
    // it covers 540 to 740 across and 310 to 410 down.
    SceneObject& centred =
        Element(canvas, "centred", Placed{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}});

    // A side is the anchors' span plus the given size, placed so that the pivot lies at the anchor
    // plus the offset, with y growing downwards. The inset corner at 1280 x 720 gives x = 1280 -
    // 10 - 100 = 1170 and y = 720 - 20 - 50 = 650. Stretched, the width is 1280 - 40 = 1240, which
    // leaves 20 on either side.
    const struct {
        const char* name;
        SceneObject* parent;  // nullptr: the canvas
        Placed placed;
        // In window pixels, not canvas units: the panel's corner child starts at 740 - 10 - 50 =
        // 680 units, which is 680 * 0.5625 = 382.5 pixels in the upright window.
        PixelRect expected[3];  // at each of kScreens
    } cases[] = {
        {"pinned to the top-left corner",
         nullptr,
         test::At(20, 10, 200, 100),
         {{20, 10, 200, 100}, {11.25f, 5.625f, 112.5f, 56.25f}, {16, 8, 160, 80}}},
        {"centred",
         nullptr,
         Placed{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {200, 100}},
         {{540, 310, 200, 100}, {303.75f, 611.875f, 112.5f, 56.25f}, {432, 344, 160, 80}}},
        {"bottom-right corner, inset",
         nullptr,
         Placed{{1, 1}, {1, 1}, {1, 1}, {-10, -20}, {100, 50}},
         {{1170, 650, 100, 50}, {658.125f, 1240.625f, 56.25f, 28.125f}, {936, 712, 80, 40}}},
        {"stretched with margins",
         nullptr,
         Placed{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-40, -20}},
         {{20, 10, 1240, 700}, {11.25f, 5.625f, 697.5f, 1268.75f}, {16, 8, 992, 752}}},
        {"a strip along the top",
         nullptr,
         Placed{{0, 0}, {1, 0}, {.5f, 0}, {0, 0}, {0, 80}},
         {{0, 0, 1280, 80}, {0, 0, 720, 45}, {0, 0, 1024, 64}}},
        {"right middle, moved inwards",
         nullptr,
         Placed{{1, .5f}, {1, .5f}, {.5f, .5f}, {-100, 0}, {80, 80}},
         {{1140, 320, 80, 80}, {641.25f, 617.5f, 45, 45}, {912, 352, 64, 64}}},
        {"in the centred panel's top-right corner",
         &centred,
         Placed{{1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 20}},
         {{680, 320, 50, 20}, {382.5f, 617.5f, 28.125f, 11.25f}, {544, 352, 40, 16}}},
    };
    // Filled in the order of cases, so that one index finds both a rectangle and what is expected
    // of it.
    std::vector<AnchoredRect*> rects;
    for (const auto& c : cases) {
        SceneObject& parent = c.parent != nullptr ? *c.parent : canvas.GetSceneObject();
        rects.push_back(Element(parent, c.name, c.placed).GetComponent<AnchoredRect>());
    }
    for (size_t s = 0; s < 3; ++s) {
        // Nothing is rebuilt between sizes: the same elements must follow the window. If the size
        // were not taken, the comparisons below would mean nothing, so the test stops here.
        ASSERT_TRUE(Camera::SetScreenSize(kScreens[s].width, kScreens[s].height));
        // The layout runs within a frame, so the rectangles are read only after one has passed at
        // the new size.
        Frame();
        for (size_t i = 0; i < rects.size(); ++i) {
            SCOPED_TRACE(std::string(cases[i].name) + " at " + std::to_string(kScreens[s].width) + " x " +
                         std::to_string(kScreens[s].height));
            const PixelRect got = rects[i]->ScreenRect();
            const PixelRect& want = cases[i].expected[s];
            EXPECT_NEAR(got.x, want.x, 1e-3);
            EXPECT_NEAR(got.y, want.y, 1e-3);
            EXPECT_NEAR(got.width, want.width, 1e-3);
            EXPECT_NEAR(got.height, want.height, 1e-3);
        }
    }
}

TEST_F(Rectangles, AreWorkedOutAgainOnlyWhenSomethingTheyDependOnChanged) {
    Canvas& canvas = MakeCanvas("UI");
    SceneObject& panel = Element(canvas, "panel", test::At(100, 100, 300, 200));
    SceneObject& child = Element(panel, "child", test::At(10, 10, 50, 50));
    // A second parent for the move below. It sits at the origin and is 10 wide, which gives the
    // later positions.
    SceneObject& other = Element(canvas, "other", test::At(0, 0, 10, 10));
    AnchoredRect& rect = *child.GetComponent<AnchoredRect>();
    // A few frames let the first layouts finish. Counting starts from whatever number they took,
    // so the test does not depend on it.
    Frame(3);
    const uint32_t settled = canvas.LayoutCount();
    EXPECT_EQ(rect.ScreenRect().x, 110);

    // The changes build on each other, so their order matters. childX is the parent's left edge
    // plus the child's offset: 100 + 10 = 110, then 200 + 10 = 210, then 0 + 10 = 10 under the new
    // parent. Resizing the window moves nothing here and still costs a layout.
    const struct {
        const char* change;
        std::function<void()> make;
        bool laidOut;
        float childX;
    } changes[] = {
        {"nothing", [] {}, false, 110},
        {"a field of the parent", [&] { panel.GetComponent<AnchoredRect>()->anchoredPosition.x = 200; }, true,
         210},
        {"a new parent", [&] { child.SetParent(&other, false); }, true, 10},
        {"the window's size", [] { Camera::SetScreenSize(640, 480); }, true, 10},
        {"a field of the element",
         [&] {
             // Both anchors go to the parent's right edge, so the child lands at 0 + 10 + 10 = 20.
             // Hiding that parent later costs one layout and leaves this last position standing,
             // and a field changed while hidden costs none.
             rect.anchorMin = rect.anchorMax = {1, 0};
         },
         true, 20},
        {"a hidden parent", [&] { other.SetActive(false); }, true, 20},
        {"a field under the hidden parent", [&] { rect.anchoredPosition.x = 50; }, false, 20},
    };
    uint32_t expected = settled;
    for (const auto& c : changes) {
        SCOPED_TRACE(c.change);
        c.make();
        // The first frame takes up the change; the second must find nothing to do, or the count
        // would be one too high.
        Frame(2);
        // The expected count is carried along rather than reset, so a layout too many in one step
        // shows in the later ones as well.
        expected += c.laidOut ? 1 : 0;
        EXPECT_EQ(canvas.LayoutCount(), expected) << "one layout for a change, none in the frame after it";
        EXPECT_EQ(rect.ScreenRect().x, c.childX);
    }
}

}  // namespace
