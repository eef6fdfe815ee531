// The focus ring on real buttons of a canvas, its keys and taps going through a scripted backend
// and the injecting one in front of it, as in a run.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "alloc_counter.h"
#include "platform/ui/button.h"
#include "platform/ui/button_targets.h"
#include "platform/ui/focus_ring.h"
#include "ui_fixture.h"

namespace {

using platform::Button;
using platform::Canvas;
using platform::FocusRing;
using platform::KeyCode;
using test::At;

// Runs a focus ring over clickable buttons and records which ones it focuses and clicks. Scripted
// keys, touches and mouse moves enter at `input`, which `taps` wraps; the ring is built on `taps`,
// so the taps it makes reach the buttons through the same backend as a finger's. Each click adds
// the button's name to `clicks`, which is not emptied during a test and so grows. Input takes
// effect only as frames run: one for a key, two more for the tap it causes. Tests install the ring
// themselves, after setting any scan interval, scope or set-aside rule it should start with.
class Ring : public test::UiTest {
  protected:
    void SetUp() override {
        // The base makes the bare `input` the backend, so it has to run first; called last, it
        // would put `taps` out of the path again.
        UiTest::SetUp();
        taps.SetInner(&input);
        platform::Input::Get().SetBackend(&taps);
        ring.AddSource(buttons);
    }

    Button& MakeButton(Canvas& canvas, const char* name, float x, float y) {
        Button& button = Box(canvas, name, At(x, y, 100, 60)).GetSceneObject().AddComponent<Button>();
        // The listener keeps the `name` pointer and not a copy of the text, so pass a string
        // literal or something else that outlives the button.
        button.clickListeners.Add(platform::Delegate<void()>::From([this, name] { clicks.push_back(name); }));
        return button;
    }
    // A 2 x 2 board, listed out of reading order.
    void MakeBoard(Canvas& canvas) {
        MakeButton(canvas, "SE", 300, 200);
        MakeButton(canvas, "NW", 100, 100);
        MakeButton(canvas, "SW", 100, 200);
        MakeButton(canvas, "NE", 300, 100);
    }
    void Press(KeyCode key) {
        input.KeyPress(key);
        Frame();
    }
    std::string Focused() const {
        return ring.Focused() != nullptr ? ring.Focused()->GetSceneObject().Name() : std::string("nothing");
    }
    // The focused names after pressing each key in turn.
    std::vector<std::string> Walk(std::initializer_list<KeyCode> keys) {
        std::vector<std::string> seen;
        for (KeyCode key : keys) {
            Press(key);
            seen.push_back(Focused());
        }
        return seen;
    }

    // Declared before the ring, so that both are built before it and destroyed after it: the ring
    // is constructed from `taps` and takes `buttons` as its source.
    platform::TapInjectingBackend taps;
    platform::ButtonTargets buttons;
    FocusRing ring{taps};
    std::vector<std::string> clicks;
};

using Names = std::vector<std::string>;

TEST_F(Ring, TabStepsInReadingOrderAndShiftTabBackArrowsGoToTheNeighbourAndSpaceOrEnterClicks) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeBoard(canvas);
    ring.Install(nullptr);
    Frame();
    EXPECT_FALSE(ring.Visible()) << "keys only: hidden until the first key";

    // Rows come first, then x within a row: y = 100 gives NW and NE, y = 200 gives SW and SE, and
    // the fifth Tab wraps.
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}),
              (Names{"NW", "NE", "SW", "SE", "NW"}));
    EXPECT_TRUE(ring.Visible());
    // Shift stays down across both Tabs: back from NW wraps to SE, then SW. It must be released
    // before the keys that follow.
    input.KeyDown(KeyCode::Shift);
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab}), (Names{"SE", "SW"}));
    input.KeyUp(KeyCode::Shift);
    // From SW, Up reaches NW; the second Up finds nothing above and stays, since arrows do not
    // wrap as Tab does.
    EXPECT_EQ(Walk({KeyCode::Up, KeyCode::Up, KeyCode::Right, KeyCode::Down, KeyCode::Left}),
              (Names{"NW", "NW", "NE", "SE", "SW"}));

    Press(KeyCode::Space);
    Frame(2);  // the press, then the release
    EXPECT_EQ(clicks, (Names{"SW"}));
    Press(KeyCode::Right);
    Press(KeyCode::Return);
    Frame(2);
    EXPECT_EQ(clicks, (Names{"SW", "SE"}));
    EXPECT_EQ(Focused(), "SE") << "a tap leaves the ring where it is";
}

TEST_F(Ring, HiddenDisabledAndNotInteractableButtonsAreSkippedAndALostTargetHandsOnToTheNext) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeBoard(canvas);
    // These three stand to the right of NE, where both Tab and the Right arrow would find them if
    // they counted as targets.
    MakeButton(canvas, "Hidden", 500, 100).GetSceneObject().SetActive(false);
    MakeButton(canvas, "Disabled", 500, 110).SetEnabled(false);
    MakeButton(canvas, "Greyed", 500, 120).SetInteractable(false);
    ring.Install(nullptr);
    Frame();  // laid out
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}),
              (Names{"NW", "NE", "SW", "SE", "NW"}));
    EXPECT_EQ(Walk({KeyCode::Right, KeyCode::Right}), (Names{"NE", "NE"})) << "nothing tappable right of NE";

    // The focused button goes away: the ring moves to the next one in reading order by itself.
    ring.Focused()->GetSceneObject().SetActive(false);
    // No key is pressed here, so the move from NE to SW can only be the ring's own doing.
    Frame(30);
    EXPECT_EQ(Focused(), "SW");
    // Shows that the handed-on focus is a working one: Space taps SW, not the button that went
    // away.
    Press(KeyCode::Space);
    Frame(2);
    EXPECT_EQ(clicks, (Names{"SW"}));
}

TEST_F(Ring, TouchOrTheMouseHideItTheFirstKeyOnlyBringsItBackAndItFollowsAMovingTarget) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeBoard(canvas);
    ring.Install(nullptr);
    Frame();
    Walk({KeyCode::Tab, KeyCode::Tab});
    ASSERT_EQ(Focused(), "NE");

    // This point lies outside the board, which starts at (100, 100), so the touch hides the ring
    // without clicking anything.
    Tap({10, 10});
    EXPECT_FALSE(ring.Visible());
    input.MouseMove({20, 20});
    Press(KeyCode::Tab);
    EXPECT_TRUE(ring.Visible());
    EXPECT_EQ(Focused(), "NE") << "the key that brings it back does nothing else";
    // No frame runs between this move and the Space, so one frame handles both. The empty click
    // list is what shows that the mouse hid the ring: had it still been visible, Space would have
    // clicked NE.
    input.MouseMove({30, 30});
    Press(KeyCode::Space);
    Frame(2);
    EXPECT_TRUE(clicks.empty()) << "a space that only brings the ring back taps nothing";
    EXPECT_TRUE(ring.Visible());

    auto* rect = ring.Focused()->GetSceneObject().GetComponent<platform::AnchoredRect>();
    rect->anchoredPosition = {350, 150};
    Frame(2);  // laid out after the keys are read
    // With top-left anchors, a zero pivot and one unit per pixel, the rectangle starts exactly at
    // anchoredPosition, so no tolerance is needed.
    EXPECT_EQ(ring.FocusedRect().x, 350.0f);
    EXPECT_EQ(ring.FocusedRect().y, 150.0f);
}

TEST_F(Ring, ScanningShowsTheRingAtOnceAndStepsOnInReadingOrderEveryInterval) {
    Canvas& canvas = MakeCanvas("Canvas");
    MakeBoard(canvas);
    ring.SetScanInterval(0.5f);
    ring.Install(nullptr);
    EXPECT_TRUE(ring.Visible());
    Names seen;
    // A fixed step of 1/60 s: one scan step every 30 frames.
    for (int step = 0; step < 5; ++step) {
        Frame(30);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (Names{"NW", "NE", "SW", "SE", "NW"}));
    // The key and its tap take 3 frames, far fewer than the 30 of a scan step, so the ring is
    // still on NW when the tap lands.
    Press(KeyCode::Space);
    Frame(2);
    EXPECT_EQ(clicks, (Names{"NW"}));

    input.MouseMove({20, 20});
    Frame();
    EXPECT_TRUE(ring.Visible()) << "a mouse that only moves leaves the scanning ring";
    Tap({10, 10});
    EXPECT_FALSE(ring.Visible()) << "a touch hides it";
}

TEST_F(Ring, AWayOutIsReachedOnlyOnPurposeNeverByTabScanningOrTheHandOnFromALostTarget) {
    Canvas& canvas = MakeCanvas("Canvas");
    Button& se = MakeButton(canvas, "SE", 300, 200);
    Button& nw = MakeButton(canvas, "NW", 100, 100);
    Button& sw = MakeButton(canvas, "SW", 100, 200);
    Button& ne = MakeButton(canvas, "NE", 300, 100);
    // Listed as an ordinary button: only the predicate below sets it apart, by its name.
    MakeButton(canvas, "Back", 0, 0);  // first in reading order
    ring.SetAside([](const platform::Component& c) { return c.GetSceneObject().Name() == "Back"; });
    ring.SetScanInterval(0.5f);
    ring.Install(nullptr);
    Names seen;
    for (int step = 0; step < 5; ++step) {
        Frame(30);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (Names{"NW", "NE", "SW", "SE", "NW"})) << "scanning starts past Back and wraps past it";
    // Zero stops the scanning, so from here on only keys move the ring, starting from NW.
    ring.SetScanInterval(0.0f);
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}),
              (Names{"NE", "SW", "SE", "NW"}));
    input.KeyDown(KeyCode::Shift);
    EXPECT_EQ(Walk({KeyCode::Tab}), (Names{"Back"})) << "Shift+Tab from the first reaches it";
    input.KeyUp(KeyCode::Shift);
    EXPECT_EQ(Walk({KeyCode::Tab}), (Names{"NW"}));

    // The last target goes away: the hand-on wraps to the first, not to Back.
    Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab});
    ASSERT_EQ(Focused(), "SE");
    // SE is last in reading order, so a plain wrap would land on Back, the very first.
    se.GetSceneObject().SetActive(false);
    Frame(30);
    EXPECT_EQ(Focused(), "NW");

    // Only Back is left: the ring waits for something else rather than going there by itself,
    // and a key still reaches it.
    for (Button* button : {&nw, &ne, &sw})
        button->GetSceneObject().SetActive(false);
    Frame(30);
    EXPECT_EQ(Focused(), "nothing");
    // Tab passed Back by while other targets were left; with none, it goes there.
    Press(KeyCode::Tab);
    EXPECT_EQ(Focused(), "Back");
    EXPECT_TRUE(clicks.empty());
}

TEST_F(Ring, WhileAPanelIsOpenOnlyItsTargetsTakeFocusAndWhenItClosesTheRingReturns) {
    MakeBoard(MakeCanvas("Canvas"));
    Canvas& panel = MakeCanvas("Panel");
    MakeButton(panel, "OK", 100, 300);
    MakeButton(panel, "Cancel", 300, 300);
    const platform::SceneObject* open = nullptr;
    // The lambda captures `open` by reference, so assigning to it later opens or closes the panel
    // for the ring. Null means no limit, and the targets of both canvases form one order.
    ring.SetScope([&open] { return open; });
    ring.Install(nullptr);
    Frame();
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab, KeyCode::Tab}),
              (Names{"NW", "NE", "SW", "SE", "OK", "Cancel"}));
    Walk({KeyCode::Tab, KeyCode::Tab});
    ASSERT_EQ(Focused(), "NE");

    open = &panel.GetSceneObject();
    // The ring still stands on NE, behind the panel, so this Space is spent on moving to the
    // panel's first target.
    Press(KeyCode::Space);
    Frame(2);
    EXPECT_EQ(Focused(), "OK") << "the key moves the ring into the panel";
    EXPECT_TRUE(clicks.empty()) << "and taps nothing behind it";
    // The second Tab wraps within the panel. Up from Cancel stays put although SE is straight
    // above it, because SE is outside the scope.
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab, KeyCode::Right, KeyCode::Up}),
              (Names{"Cancel", "OK", "Cancel", "Cancel"}));
    input.KeyDown(KeyCode::Shift);
    EXPECT_EQ(Walk({KeyCode::Tab, KeyCode::Tab}), (Names{"OK", "Cancel"}));
    input.KeyUp(KeyCode::Shift);
    Press(KeyCode::Space);
    Frame(2);
    EXPECT_EQ(clicks, (Names{"Cancel"}));

    open = nullptr;
    Frame(30);
    EXPECT_EQ(Focused(), "NE") << "back where it stood";

    // Scanning alone moves into a panel too, without a key.
    ring.SetScanInterval(0.5f);
    open = &panel.GetSceneObject();
    Names seen;
    for (int step = 0; step < 3; ++step) {
        // The first interval carries the ring from NE to OK, the next two step to Cancel and back
        // round to OK.
        Frame(30);
        seen.push_back(Focused());
    }
    EXPECT_EQ(seen, (Names{"OK", "Cancel", "OK"}));
}

TEST_F(Ring, ItIsDrawnAsAnOutlineAroundTheTargetOverTheUiAndNeverOverTheTargetItself) {
    Draw(640, 400);
    Canvas& canvas = MakeCanvas("Canvas");
    Button& button = MakeButton(canvas, "NW", 100, 100);
    button.GetSceneObject().GetComponent<platform::Image>()->color = {1, 1, 1, 1};
    ring.Install(target_.get());
    Frame();
    // Sampled at the button's centre while the ring is still hidden, as the value to compare with
    // once it is drawn.
    const platform::Pixel inside = PixelAt(150, 130);
    const platform::Pixel sky = PixelAt(20, 20);
    Press(KeyCode::Tab);
    EXPECT_EQ(PixelAt(150, 130), inside) << "the target shows through";
    // Counts outwards from the button's top edge at y = 100: past the gap, past the edge, then
    // half the thickness, which is the middle of the coloured band.
    EXPECT_EQ(PixelAt(150, 100 - FocusRing::kGap - FocusRing::kEdge - FocusRing::kThickness / 2),
              FocusRing::kColour);
    EXPECT_EQ(PixelAt(100 - 1, 130), sky) << "the gap between target and ring";
    EXPECT_EQ(PixelAt(20, 20), sky);
}

TEST_F(Ring, FramesThatFollowAMovingTargetAndDrawTheRingAllocateNothing) {
    Draw(640, 400);
    Canvas& canvas = MakeCanvas("Canvas");
    MakeBoard(canvas);
    ring.Install(target_.get());
    Frame();
    Press(KeyCode::Tab);
    auto* rect = ring.Focused()->GetSceneObject().GetComponent<platform::AnchoredRect>();
    // Lets first-time allocations happen before the count is taken, so that the loop measures
    // steady frames only.
    Frame(5);
    const long before = testing_support::Allocations();
    for (int i = 0; i < 60; ++i) {
        rect->anchoredPosition = {100.0f + static_cast<float>(i), 100.0f};
        Frame();
    }
    EXPECT_EQ(testing_support::Allocations() - before, 0);
    // The last pass has i = 59, so x = 159: the ring really did follow, one frame after each move.
    EXPECT_EQ(ring.FocusedRect().x, 159.0f);
}

}  // namespace
