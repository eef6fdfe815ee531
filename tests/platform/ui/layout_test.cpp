// List layouts place their children with spacing, padding and alignment and can size them;
// content fitters size an element to what it holds.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/text/text_block.h"
#include "platform/ui/content_fitter.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using platform::AnchoredRect;
using platform::Canvas;
using platform::ContentFitter;
using platform::PixelRect;
using platform::SceneObject;
using platform::TextAnchor;
using test::At;

// What a text of `size` wants, unwrapped, as the text engine measures it.
platform::Vector2 Measured(const std::string& text, int size) {
    platform::TextBlock block;
    platform::TextStyle style;
    style.fontSize = size;
    int width = 0;
    int height = 0;
    block.PreferredSize(text, style, 0, width, height);
    return {static_cast<float>(width), static_cast<float>(height)};
}

class Layouts : public test::UiTest {
  protected:
    std::vector<PixelRect> Placed(const std::vector<AnchoredRect*>& rects) {
        Frame();
        std::vector<PixelRect> out;
        for (const AnchoredRect* rect : rects)
            out.push_back(rect->ScreenRect());
        return out;
    }
    static void ExpectRects(const std::vector<PixelRect>& got, const std::vector<PixelRect>& want) {
        ASSERT_EQ(got.size(), want.size());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE("child " + std::to_string(i));
            EXPECT_NEAR(got[i].x, want[i].x, 1e-3);
            EXPECT_NEAR(got[i].y, want[i].y, 1e-3);
            EXPECT_NEAR(got[i].width, want[i].width, 1e-3);
            EXPECT_NEAR(got[i].height, want[i].height, 1e-3);
        }
    }
};

TEST_F(Layouts, AHorizontalListKeepsItsChildrenSizesWithSpacingPaddingAndAlignment) {
    Canvas& canvas = MakeCanvas("UI");
    SceneObject& row = Element(canvas, "row", At(0, 0, 400, 100));
    auto& layout = row.AddComponent<platform::HorizontalLayout>();
    layout.padding = {5, 5, 8, 8};
    layout.spacing = 10;
    std::vector<AnchoredRect*> children;
    const platform::Vector2 sizes[] = {{100, 40}, {50, 20}, {30, 60}};
    for (const platform::Vector2 size : sizes)  // placed anywhere: the layout moves them
        children.push_back(
            Element(row, "item", test::Placed{{.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {7, 7}, size})
                .GetComponent<AnchoredRect>());

    ExpectRects(Placed(children), {{5, 8, 100, 40}, {115, 8, 50, 20}, {175, 8, 30, 60}});
    layout.childAlignment = TextAnchor::MiddleCenter;  // 190 of 390 left over, 84 high inside
    ExpectRects(Placed(children), {{100, 30, 100, 40}, {210, 40, 50, 20}, {270, 20, 30, 60}});
    layout.childAlignment = TextAnchor::LowerRight;
    ExpectRects(Placed(children), {{195, 52, 100, 40}, {305, 72, 50, 20}, {365, 32, 30, 60}});

    layout.forceExpandWidth = true;  // the room left over spreads them out, sizes kept
    layout.childAlignment = TextAnchor::UpperLeft;
    // 190 left over, 63.33 more room each.
    ExpectRects(Placed(children), {{5, 8, 100, 40}, {178.333f, 8, 50, 20}, {301.667f, 8, 30, 60}});
}

TEST_F(Layouts, AVerticalListSizesItsChildrenWhenItControlsThem) {
    Canvas& canvas = MakeCanvas("UI");
    SceneObject& column = Element(canvas, "column", At(0, 0, 200, 300));
    auto& layout = column.AddComponent<platform::VerticalLayout>();
    layout.padding = {10, 10, 5, 5};
    layout.spacing = 10;
    layout.controlChildWidth = true;
    layout.forceExpandWidth = true;
    layout.controlChildHeight = true;
    layout.forceExpandHeight = true;
    std::vector<AnchoredRect*> children;
    std::vector<platform::Text*> texts;
    for (const char* words : {"Play", "Parents", "Quit"}) {
        SceneObject& item = Element(column, words, At(0, 0, 20, 20));
        texts.push_back(&item.AddComponent<platform::Text>());
        texts.back()->text = words;
        texts.back()->fontSize = 20;
        children.push_back(item.GetComponent<AnchoredRect>());
    }
    // The room, 290 high, shared out: each text's own height and a third of what is left.
    const float heights[] = {Measured("Play", 20).y, Measured("Parents", 20).y, Measured("Quit", 20).y};
    const float share = (290.0f - 20.0f - heights[0] - heights[1] - heights[2]) / 3.0f;
    ExpectRects(Placed(children),
                {{10, 5, 180, heights[0] + share},
                 {10, 5 + heights[0] + share + 10, 180, heights[1] + share},
                 {10, 5 + heights[0] + heights[1] + 2 * share + 20, 180, heights[2] + share}});

    // Controlled without expanding: each child is as high as its text wants, as wide as the room
    // at most.
    layout.forceExpandHeight = false;
    layout.forceExpandWidth = false;
    const platform::Vector2 parents = Measured("Parents", 20);
    const std::vector<PixelRect> placed = Placed(children);
    EXPECT_FLOAT_EQ(placed[1].y, 5 + heights[0] + 10);
    EXPECT_FLOAT_EQ(placed[1].height, parents.y);
    EXPECT_FLOAT_EQ(placed[1].width, std::min(parents.x, 180.0f));

    texts[0]->text = "Play again";  // a longer text: the next frame lays the list out again
    EXPECT_FLOAT_EQ(Placed(children)[0].width, std::min(Measured("Play again", 20).x, 180.0f));
}

TEST_F(Layouts, AContentFitterSizesATextAndAListToWhatTheyHold) {
    Canvas& canvas = MakeCanvas("UI");
    SceneObject& label = Element(canvas, "label", At(10, 10, 5, 5));
    auto& text = label.AddComponent<platform::Text>();
    text.text = "Hello";
    auto& fitter = label.AddComponent<ContentFitter>();
    fitter.horizontalFit = ContentFitter::Fit::PreferredSize;
    fitter.verticalFit = ContentFitter::Fit::PreferredSize;
    const AnchoredRect& labelRect = *label.GetComponent<AnchoredRect>();
    Frame();
    EXPECT_EQ(labelRect.Size(), Measured("Hello", 24));
    text.text = "Hello there";
    Frame();
    EXPECT_EQ(labelRect.Size(), Measured("Hello there", 24));

    // Three children 100 high, spacing 10, padding 5 above and below: 330 high; as wide as the
    // widest child.
    SceneObject& list = Element(canvas, "list", At(0, 100, 50, 50));
    auto& layout = list.AddComponent<platform::VerticalLayout>();
    layout.spacing = 10;
    layout.padding = {0, 0, 5, 5};
    auto& listFitter = list.AddComponent<ContentFitter>();
    listFitter.horizontalFit = ContentFitter::Fit::PreferredSize;
    listFitter.verticalFit = ContentFitter::Fit::PreferredSize;
    for (const float width : {80.0f, 120.0f, 60.0f})
        Element(list, "item", At(0, 0, width, 100));
    Frame();
    EXPECT_EQ(list.GetComponent<AnchoredRect>()->Size(), (platform::Vector2{120, 330}));
    list.Child(1).SetActive(false);
    Frame();
    EXPECT_EQ(list.GetComponent<AnchoredRect>()->Size(), (platform::Vector2{80, 220}))
        << "hidden children take no room";
}

}  // namespace
