// A canvas that nothing changes costs no allocation: neither the UI events step, with pointers
// resting on it, nor its drawing.

#define GW_DEFINE_ALLOCATION_COUNTER
#include <gtest/gtest.h>

#include "alloc_counter.h"
#include "platform/core/delegate.h"
#include "platform/ui/button.h"
#include "platform/ui/list_layout.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "ui_fixture.h"

namespace {

using test::At;

// Builds one canvas with a background, a column of buttons with labels, a title and a slider,
// rests a finger and the mouse on it, and lets it settle. It then runs more frames with nothing
// changed and compares the allocation counter and the canvas's layout count with the readings
// taken before them. Both must stay where they were.
class SteadyFrames : public test::UiTest {};

TEST_F(SteadyFrames, AnUnchangedCanvasOfButtonsImagesAndATextAllocatesNothing) {
    Draw(640, 360);
    platform::Canvas& canvas = MakeCanvas("UI");
    canvas.scaleMode = platform::Canvas::ScaleMode::ScaleWithScreenSize;
    Box(canvas, "background", test::Placed{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}},
        {0.2f, 0.1f, 0.3f, 1});
    platform::SceneObject& menu = Element(canvas, "menu", At(40, 40, 300, 400));
    auto& column = menu.AddComponent<platform::VerticalLayout>();
    column.spacing = 12;
    column.controlChildWidth = true;
    column.forceExpandWidth = true;
    int clicks = 0;
    for (const char* name : {"Play", "Parents", "Quit"}) {
        platform::Image& face = Box(menu, name, At(0, 0, 200, 80));
        auto& button = face.GetSceneObject().AddComponent<platform::Button>();
        button.clickListeners.Add(platform::Delegate<void()>::From([&clicks] { ++clicks; }));
        auto& label =
            Element(face.GetSceneObject(), "label", test::Placed{{0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {0, 0}})
                .AddComponent<platform::Text>();
        label.text = name;
        label.alignment = platform::TextAnchor::MiddleCenter;
        // A child lies over its parent, so a label left as a raycast target would take the finger
        // in place of the button's face.
        label.raycastTarget = false;
    }
    auto& title = Element(canvas, "title", At(400, 40, 600, 120)).AddComponent<platform::Text>();
    title.text = "Gloamward";
    title.fontSize = 64;
    platform::Image& volume = Box(canvas, "volume", At(400, 300, 400, 40));
    volume.GetSceneObject().AddComponent<platform::Slider>();

    // A finger resting on a button and the mouse over the title.
    input.TouchBegin(1, {100, 100});
    input.MouseMove({700, 80});
    // The first layout, the text pictures and the pointers' enter and press happen in these
    // frames, so their cost falls before the counter is read.
    Frame(5);

    const uint32_t layouts = canvas.LayoutCount();
    // Read last, right before the measured frames, so that no set-up work lands between the two
    // readings.
    const long before = testing_support::Allocations();
    Frame(60);
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    EXPECT_EQ(canvas.LayoutCount(), layouts);
    // The finger is never lifted, so its press must not become a click.
    EXPECT_EQ(clicks, 0);
}

}  // namespace
