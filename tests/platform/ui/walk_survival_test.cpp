// Receivers and listeners that destroy, hide or throw: the dispatch goes on, nothing dangles, and
// what they changed holds for the rest of the step.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/core/delegate.h"
#include "platform/core/log.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_event_dispatcher.h"
#include "ui_fixture.h"

namespace {

using platform::Button;
using platform::Canvas;
using platform::Delegate;
using platform::SceneObject;
using test::At;
using Log = std::vector<std::string>;

// Takes part in presses like any receiver but leaves its handler by exception, so the dispatcher
// has to catch it.
class Thrower : public platform::Component, public platform::IPointerDownReceiver {
  public:
    void OnPointerDown(const platform::PointerEvent&) override {
        throw std::runtime_error("pressed too hard");
    }
};

class WalksSurvive : public test::UiTest {
  protected:
    // The counting listener is added here, so it comes before whatever a test adds later. It keeps
    // the bare name pointer, so callers must pass strings that outlive the button, such as
    // literals.
    Button& MakeButton(platform::Component& parent, const char* name, const test::Placed& placed) {
        Button& button = Box(parent, name, placed).GetSceneObject().AddComponent<Button>();
        button.clickListeners.Add(Delegate<void()>::From([this, name] { clicked.push_back(name); }));
        return button;
    }
    Log clicked;
};

TEST_F(WalksSurvive, AClickListenerThatDestroysItsOwnCanvas) {
    Canvas& below = MakeCanvas("below", 0);
    MakeButton(below, "under", At(0, 0, 100, 100));
    Canvas& canvas = MakeCanvas("UI", 1);
    // After the tap the canvas reference is dangling; this Ref is what may still be asked.
    const platform::Ref<Canvas> gone(&canvas);
    Button& close = MakeButton(canvas, "close", At(0, 0, 100, 100));
    // Before the counting listener: the canvas goes at once, and the second listener is not called.
    close.clickListeners.Clear();
    // The canvas goes in the middle of the dispatch, while its own button's listener list is being
    // walked.
    close.clickListeners.Add(
        Delegate<void()>::From([&canvas] { platform::DestroyImmediate(&canvas.GetSceneObject()); }));
    close.clickListeners.Add(Delegate<void()>::From([this] { clicked.push_back("after the canvas went"); }));
    canvas.GetSceneObject().AddComponent<test::PointerLog>(log);

    // Both buttons cover this point, and the canvas made with 1 lies over the one made with 0.
    Tap({50, 50});
    EXPECT_TRUE(gone.IsNull());
    EXPECT_TRUE(clicked.empty()) << "neither the rest of the listeners nor the canvas beneath";
    EXPECT_EQ(log, (Log{"UI.enter"})) << "the destroyed canvas hears no exit";

    Tap({50, 50});
    EXPECT_EQ(clicked, (Log{"under"})) << "the canvas beneath gets the next tap";
    EXPECT_FALSE(platform::UiEventDispatcher::Get().IsPointerOverElement(5));
}

TEST_F(WalksSurvive, AClickListenerThatHidesButtonsUnderTheSameAndAnotherPointer) {
    Canvas& canvas = MakeCanvas("UI");
    Button& lower = MakeButton(canvas, "lower", At(0, 0, 100, 100));
    Button& upper = MakeButton(canvas, "upper", At(0, 0, 100, 100));
    Button& other = MakeButton(canvas, "other", At(200, 0, 100, 100));
    // The counting listener from MakeButton has already run by now, which is why "upper" is
    // recorded before the two others are hidden.
    upper.clickListeners.Add(Delegate<void()>::From([&] {
        lower.GetSceneObject().SetActive(false);
        other.GetSceneObject().SetActive(false);
    }));

    // Two fingers lift in the same frame: the first's click hides the second's button.
    input.TouchBegin(0, {50, 50});
    input.TouchBegin(1, {250, 50});
    // Both fingers must be down and handled before they lift, or there would be no press on the
    // other button to forget.
    Frame();
    EXPECT_TRUE(other.IsPressed());
    input.TouchEnd(0);
    // Both lifts wait for the same frame. The first one's click deactivates the second one's
    // button before that lift is handled, so "other" is missing from the clicks.
    input.TouchEnd(1);
    Frame();
    EXPECT_EQ(clicked, (Log{"upper"}));
    EXPECT_FALSE(other.IsPressed()) << "a hidden button forgets its press";

    upper.GetSceneObject().SetActive(false);
    Tap({50, 50});
    EXPECT_EQ(clicked, (Log{"upper"})) << "nothing left there";
    // The upper button stays hidden, so the tap at (50, 50) now falls through to the lower one.
    lower.GetSceneObject().SetActive(true);
    other.GetSceneObject().SetActive(true);
    Tap({50, 50});
    Tap({250, 50});
    EXPECT_EQ(clicked, (Log{"upper", "lower", "other"}));
}

TEST_F(WalksSurvive, WhatReceiversAndListenersThrowIsLoggedWithClassAndPathAndTheFrameGoesOn) {
    Canvas& canvas = MakeCanvas("UI");
    Button& button = MakeButton(canvas, "Play", At(0, 0, 100, 100));
    // Without the counting listener the throwing one comes first, and the entry below proves that
    // the walk went past it.
    button.clickListeners.Clear();
    button.clickListeners.Add(Delegate<void()>::From([] { throw std::runtime_error("no sound"); }));
    button.clickListeners.Add(Delegate<void()>::From([this] { clicked.push_back("second listener"); }));
    Box(canvas, "Stone", At(200, 0, 100, 100)).GetSceneObject().AddComponent<Thrower>();

    const platform::log::Capture capture;
    input.TouchBegin(0, {50, 50});
    input.TouchBegin(1, {250, 50});
    Frame();
    input.TouchEnd(0);
    input.TouchEnd(1);
    Frame();
    EXPECT_EQ(clicked, (Log{"second listener"}));
    // One line comes from the frame of the presses and one from the frame of the lifts, so the
    // order of the two is fixed.
    ASSERT_EQ(capture.Lines().size(), 2u);
    EXPECT_TRUE(capture.Contains("OnPointerDown of")) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains("Thrower on 'UI/Stone' threw: pressed too hard")) << capture.Lines()[0];
    EXPECT_TRUE(capture.Contains("a click listener of Button on 'UI/Play' threw: no sound"))
        << capture.Lines()[1];

    // The first listener throws again here, and the second one is still reached, which makes two
    // entries.
    Tap({50, 50});
    EXPECT_EQ(clicked, (Log{"second listener", "second listener"})) << "the next frames go on as usual";
}

}  // namespace
