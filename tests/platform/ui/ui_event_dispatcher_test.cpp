// Pointers reach the topmost element under them: taps click buttons, presses that slide off do
// not, drags begin past the threshold, and the dispatcher tells whether a pointer is over an element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/delegate.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_dispatcher.h"
#include "ui_fixture.h"

namespace {

using platform::Button;
using platform::Canvas;
using platform::SceneObject;
using platform::UiEventDispatcher;
using platform::Vector2;
using test::At;
using test::PointerLog;
using Log = std::vector<std::string>;

// Drags and nothing else: a scrolling list around buttons.
class DragOnly : public platform::Component,
                 public platform::IDragBeginReceiver,
                 public platform::IDragReceiver,
                 public platform::IDragEndReceiver {
  public:
    explicit DragOnly(Log& log) : log_(log) {}
    void OnDragBegin(const platform::PointerEvent&) override { log_.push_back("list.begin"); }
    void OnDrag(const platform::PointerEvent&) override { log_.push_back("list.drag"); }
    void OnDragEnd(const platform::PointerEvent&) override { log_.push_back("list.end"); }

  private:
    // One vector is shared by all loggers of a test, so the order of its entries is the order of
    // the calls across objects.
    Log& log_;
};

class Dispatch : public test::UiTest {
  protected:
    // A button with an image at (100, 100), 200 x 100 pixels, counting its clicks.
    Button& MakeButton(Canvas& canvas, const char* name = "Play") {
        platform::Image& image = Box(canvas, name, At(100, 100, 200, 100));
        Button& button = image.GetSceneObject().AddComponent<Button>();
        // Counts through the run-time listener, apart from the onClick list, so a test can tell
        // the two routes from each other.
        button.clickListeners.Add(platform::Delegate<void()>::From([this] { ++clicks; }));
        return button;
    }
    PointerLog& Logged(platform::Component& parent, const char* name, const test::Placed& placed) {
        return Box(parent, name, placed).GetSceneObject().AddComponent<PointerLog>(log);
    }
    // A running total within a test: the checks compare it with all clicks so far, not with those
    // since the last check.
    int clicks = 0;
};

TEST_F(Dispatch, ATapClicksAnInteractableButtonThroughItsListenersAndItsAuthoredList) {
    Canvas& canvas = MakeCanvas("UI");
    Button& button = MakeButton(canvas);
    SceneObject& panel = SceneObject::Create("Panel");
    platform::EventArg hide;
    hide.kind = platform::ArgKind::Bool;
    hide.boolValue = false;
    // The authored entry names its method by a string and carries its argument along, so a click
    // ends up calling SetActive with false on the panel.
    button.onClick.Add(&panel, "SetActive", hide);

    Tap({150, 150});
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(panel.ActiveSelf()) << "the authored list ran";

    // Near the far corner but still inside: the button covers x from 100 to 300 and y from 100 to
    // 200.
    input.MouseDown(0, {290, 190});
    Frame();
    EXPECT_EQ(clicks, 1) << "a click comes with the release";
    input.MouseUp(0);
    Frame();
    EXPECT_EQ(clicks, 2) << "the mouse clicks too";

    button.SetInteractable(false);
    Tap({150, 150});
    EXPECT_EQ(clicks, 2) << "not interactable";
    button.SetInteractable(true);
    Tap({350, 150});
    EXPECT_EQ(clicks, 2) << "beside the button";
    Tap({150, 150});
    EXPECT_EQ(clicks, 3);
}

TEST_F(Dispatch, APressThatSlidesOffAndEndsElsewhereGivesExitAndNoClick) {
    Canvas& canvas = MakeCanvas("UI");
    // The boxes span x from 0 to 100 and from 200 to 300; the gap between them lets the finger be
    // over nothing for a frame.
    Logged(canvas, "a", At(0, 0, 100, 100));
    Logged(canvas, "b", At(200, 0, 100, 100));

    Tap({50, 50});
    // A touch arrives and presses in one frame, so enter comes right before down; once lifted it
    // is over nothing, so exit comes last.
    EXPECT_EQ(log, (Log{"a.enter", "a.down", "a.up", "a.click", "a.exit"}));

    log.clear();
    input.TouchBegin(0, {50, 50});
    Frame();
    input.TouchMove(0, {150, 50});  // off a, onto nothing
    Frame();
    input.TouchMove(0, {250, 50});  // onto b
    Frame();
    input.TouchEnd(0);
    Frame();
    // By frame: the press gives a.enter and a.down, the first move a.exit, the second b.enter, and
    // the release a.up and b.exit. b hears neither up nor click, as the press never belonged to
    // it.
    EXPECT_EQ(log, (Log{"a.enter", "a.down", "a.exit", "b.enter", "a.up", "b.exit"}))
        << "the press ends on a, the element it went down on; nobody clicks";
}

TEST_F(Dispatch, ADragPastTheThresholdBeginsDragsAndEnds) {
    Canvas& canvas = MakeCanvas("UI");
    auto& handle =
        Box(canvas, "handle", At(0, 0, 100, 100)).GetSceneObject().AddComponent<test::DragLog>(log);
    // Set here so that the distances below, 6 and 12 pixels, fall on either side of it.
    UiEventDispatcher::Get().dragThreshold = 10;

    input.TouchBegin(0, {20, 20});
    Frame();
    input.TouchMove(0, {26, 20});  // 6 pixels: not yet
    Frame();
    EXPECT_EQ(log, (Log{"handle.enter", "handle.down"}));
    input.TouchMove(0, {32, 20});  // 12 pixels from the press
    Frame();
    input.TouchMove(0, {40, 25});
    Frame();
    // The delta is measured from the previous move, (40 - 32, 25 - 20), while pressPosition stays
    // where the finger went down.
    EXPECT_EQ(handle.lastDrag.delta, (Vector2{8, 5}));
    EXPECT_EQ(handle.lastDrag.pressPosition, (Vector2{20, 20}));
    input.TouchEnd(0);
    Frame();
    // The move that crosses the threshold gives both begin and drag, and the next one gives the
    // second drag. On release, up and click come before end.
    EXPECT_EQ(log, (Log{"handle.enter", "handle.down", "handle.begin", "handle.drag", "handle.drag",
                        "handle.up", "handle.click", "handle.end", "handle.exit"}))
        << "it is its own drag target, so its press still clicks";

    // A button inside a list that drags: the drag goes to the list and the button's press ends
    // without a click.
    log.clear();
    platform::Image& list = Box(canvas, "list", At(200, 0, 300, 300));
    list.GetSceneObject().AddComponent<DragOnly>(log);
    // Placed relative to the list, so on screen it covers x from 200 to 500 and y from 0 to 100.
    platform::Image& item = Box(list, "item", At(0, 0, 300, 100));
    Button& button = item.GetSceneObject().AddComponent<Button>();
    button.clickListeners.Add(platform::Delegate<void()>::From([this] { ++clicks; }));
    input.TouchBegin(0, {250, 50});
    Frame();
    EXPECT_TRUE(button.IsPressed());
    // 30 pixels pass the threshold of 10, yet y = 80 is still on the item, so the missing click is
    // due to the drag and not to sliding off.
    input.TouchMove(0, {250, 80});
    Frame();
    EXPECT_FALSE(button.IsPressed()) << "released when the list took the drag";
    input.TouchEnd(0);
    Frame();
    EXPECT_EQ(log, (Log{"list.begin", "list.drag", "list.end"}));
    EXPECT_EQ(clicks, 0);
}

TEST_F(Dispatch, TheTopmostElementWinsByCanvasOrderThenHierarchy) {
    Canvas& high = MakeCanvas("high", 5);
    Canvas& low = MakeCanvas("low", 0);  // enabled later, drawn lower all the same
    Logged(high, "high", At(0, 0, 100, 100));
    Logged(low, "low", At(0, 0, 100, 100));
    PointerLog& first = Logged(low, "first", At(200, 0, 100, 100));
    // Overlaps the element before it from x = 250 to 300, so a tap at x = 270 lies on both.
    PointerLog& second = Logged(low, "second", At(250, 0, 100, 100));
    Logged(first, "child", At(0, 50, 30, 30));

    // Gives the name of the object that heard a tap first: the part before the dot of the first
    // entry, so "high.enter" gives "high". Clearing the log first keeps earlier taps out of the
    // answer.
    const auto tappedAt = [this](Vector2 point) {
        log.clear();
        Tap(point);
        return log.empty() ? std::string("nothing") : log.front().substr(0, log.front().find('.'));
    };
    EXPECT_EQ(tappedAt({50, 50}), "high");
    // 6 against 5 lifts this canvas over the other, and the next tap must already see it.
    low.sortingOrder = 6;
    EXPECT_EQ(tappedAt({50, 50}), "low");
    EXPECT_EQ(tappedAt({220, 20}), "first");
    EXPECT_EQ(tappedAt({270, 20}), "second") << "a later sibling lies over an earlier one";
    EXPECT_EQ(tappedAt({210, 60}), "child") << "a child over its parent";
    // The image stays visible and active; only its part in finding the element under a pointer
    // ends.
    second.GetComponent<platform::Image>()->raycastTarget = false;
    EXPECT_EQ(tappedAt({270, 20}), "first") << "what is not a raycast target lets pointers through";
    // The later sibling still lets pointers through, so with this one inactive no element is left
    // to hear the tap at x = 270.
    first.GetSceneObject().SetActive(false);
    EXPECT_EQ(tappedAt({270, 20}), "nothing");
}

TEST_F(Dispatch, TellsWhetherAFingerOrTheMouseIsOverAnElement) {
    Canvas& canvas = MakeCanvas("UI");
    Box(canvas, "panel", At(0, 0, 100, 100));
    const UiEventDispatcher& ui = UiEventDispatcher::Get();

    // Two fingers go down in the same frame, one on the panel and one far off it, so each id must
    // get its own answer.
    input.TouchBegin(1, {50, 50});
    input.TouchBegin(2, {500, 500});
    Frame();
    EXPECT_TRUE(ui.IsPointerOverElement(1));
    EXPECT_FALSE(ui.IsPointerOverElement(2));
    EXPECT_FALSE(ui.IsPointerOverElement(7)) << "no such finger";

    input.TouchEnd(1);
    Frame();
    EXPECT_TRUE(ui.IsPointerOverElement(1)) << "in the frame it lifts, where it lifted";
    Frame();
    EXPECT_FALSE(ui.IsPointerOverElement(1));

    // No button is pressed: the mouse counts as over an element by hovering alone, unlike a
    // finger, which has to be down.
    input.MouseMove({10, 10});
    Frame();
    EXPECT_TRUE(ui.IsPointerOverElement(-1));
    EXPECT_TRUE(ui.IsPointerOverElement(-3)) << "every mouse button's id";
    input.MouseMove({300, 10});
    Frame();
    EXPECT_FALSE(ui.IsPointerOverElement(-1));
}

}  // namespace
