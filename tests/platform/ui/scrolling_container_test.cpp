// A scrolling container: drags slide its content in canvas units on the enabled axes, the content
// stops at its edges, and content shorter than the view stays at its top.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/ui/scrolling_container.h"
#include "ui_fixture.h"

namespace {

using platform::ScrollingContainer;
using platform::Vector2;
using test::At;

class Scrolling : public test::UiTest {
  protected:
    // A view of 400 x 300 units at (100, 50) over content of `contentSize`, on a canvas twice the
    // size of its units (a 640 x 360 reference on the 1280 x 720 screen).
    ScrollingContainer& Make(Vector2 contentSize) {
        platform::Canvas& canvas = MakeCanvas("UI");
        canvas.scaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
        canvas.referenceResolution = {640, 360};
        platform::Image& view = Box(canvas, "View", At(100, 50, 400, 300));
        auto& container = view.GetSceneObject().AddComponent<ScrollingContainer>();
        container.content = Box(view, "Content", At(0, 0, contentSize.x, contentSize.y))
                                .GetSceneObject()
                                .GetComponent<platform::AnchoredRect>();
        Frame();
        return container;
    }
    // A drag by finger 0 from `from` by `by` screen pixels, in `steps` moves.
    void Drag(Vector2 from, Vector2 by, int steps) {
        input.TouchBegin(0, from);
        Frame();
        for (int i = 1; i <= steps; ++i) {
            input.TouchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            Frame();
        }
        input.TouchEnd(0);
        Frame();
    }
};

TEST_F(Scrolling, DragsSlideTheContentInCanvasUnitsUntilItsEdges) {
    ScrollingContainer& list = Make({400, 1000});
    Drag({400, 400}, {300, -120}, 4);
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, -60})) << "vertical only, pixels halved";
    EXPECT_FALSE(list.IsDragging());

    Drag({400, 400}, {0, 200}, 2);
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, 0})) << "its top edge stops at the view's";
    Drag({400, 600}, {0, -3000}, 5);
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, -700})) << "and its bottom edge at the view's";

    list.horizontal = true;
    list.vertical = false;
    EXPECT_EQ(list.ScrollBy({-100, -100}), (Vector2{0, 0})) << "no wider than the view: it stays";
    EXPECT_EQ(list.ScrollBy({NAN, 4}), (Vector2{0, 0}));
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, -700}));
}

TEST_F(Scrolling, ContentShorterThanTheViewStaysAtItsTop) {
    ScrollingContainer& list = Make({400, 120});
    Drag({400, 200}, {0, 150}, 3);
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, 0}));
    Drag({400, 200}, {0, -150}, 3);
    EXPECT_EQ(list.content->anchoredPosition, (Vector2{0, 0}));
}

}  // namespace
