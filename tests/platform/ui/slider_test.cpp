// A slider follows the pointer along its track: the value is clamped and, for whole numbers,
// rounded, and its listeners hear every change once.

#include <gtest/gtest.h>

#include <vector>

#include "platform/core/delegate.h"
#include "platform/ui/slider.h"
#include "ui_fixture.h"

namespace {

using platform::AnchoredRect;
using platform::Slider;
using test::At;

class Sliders : public test::UiTest {
  protected:
    // A track from x = 100 to 300 at y 0..40, with a fill and a handle.
    Slider& MakeSlider() {
        platform::Canvas& canvas = MakeCanvas("UI");
        platform::Image& track = Box(canvas, "track", At(100, 0, 200, 40));
        Slider& slider = track.GetSceneObject().AddComponent<Slider>();
        slider.fillRect = Box(track, "fill", test::Placed{{0, 0}, {0, 1}, {0, 0}, {0, 0}, {0, 0}})
                              .GetComponent<AnchoredRect>();
        slider.handleRect = Box(track, "handle", test::Placed{{0, 0}, {0, 1}, {.5f, 0}, {0, 0}, {20, 0}})
                                .GetComponent<AnchoredRect>();
        slider.onValueChanged.Add(
            platform::Delegate<void(float)>::From([this](float v) { heard.push_back(v); }));
        return slider;
    }
    std::vector<float> heard;
};

TEST_F(Sliders, DraggingSetsAClampedWholeValueAndTellsEachChangeOnce) {
    Slider& slider = MakeSlider();
    slider.SetRange(0, 10);
    slider.SetWholeNumbers(true);
    Frame();

    input.TouchBegin(0, {152, 20});  // 26 % along: 2.6, rounded
    Frame();
    EXPECT_EQ(slider.Value(), 3);
    input.TouchMove(0, {155, 20});  // 2.75: still 3
    Frame();
    input.TouchMove(0, {500, 20});  // past the end
    Frame();
    EXPECT_EQ(slider.Value(), 10);
    input.TouchMove(0, {500, 300});  // the finger leaves the slider but still drags it
    Frame();
    input.TouchMove(0, {0, 20});
    Frame();
    EXPECT_EQ(slider.Value(), 0);
    input.TouchEnd(0);
    Frame();
    EXPECT_EQ(heard, (std::vector<float>{3, 10, 0}));

    // The fill grows from the track's start and the handle sits at the value.
    slider.SetValue(4.4f);
    slider.SetValue(4);  // the same value: nobody is told
    Frame();
    EXPECT_EQ(heard, (std::vector<float>{3, 10, 0, 4}));
    EXPECT_FLOAT_EQ(slider.fillRect->ScreenRect().width, 80);
    EXPECT_FLOAT_EQ(slider.handleRect->ScreenRect().x, 100 + 80 - 10);
}

TEST_F(Sliders, AReversedOrNonInteractableSliderFollowsItsRules) {
    Slider& slider = MakeSlider();
    slider.direction = Slider::Direction::RightToLeft;
    slider.SetValue(0.25f);
    Frame();
    EXPECT_FLOAT_EQ(slider.fillRect->ScreenRect().x, 250) << "filled from the right end";
    EXPECT_FLOAT_EQ(slider.fillRect->ScreenRect().width, 50);

    input.TouchBegin(0, {150, 20});  // a quarter from the left: three quarters of the way
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    input.TouchEnd(0);
    Frame();

    slider.SetInteractable(false);
    input.TouchBegin(0, {290, 20});
    Frame();
    input.TouchMove(0, {120, 20});
    Frame();
    input.TouchEnd(0);
    Frame();
    EXPECT_FLOAT_EQ(slider.Value(), 0.75f);
    EXPECT_EQ(heard, (std::vector<float>{0.25f, 0.75f}));
}

}  // namespace
