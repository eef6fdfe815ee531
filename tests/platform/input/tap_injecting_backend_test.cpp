// Injected taps read as a finger's, in front of the real backend, which passes through untouched;
// only the real backend's pointers count as the child pointing.

#include <gtest/gtest.h>

#include "platform/input/input.h"
#include "platform/input/scripted_input_backend.h"
#include "platform/input/tap_injecting_backend.h"

namespace {

using platform::Input;
using platform::KeyCode;
using platform::TapInjectingBackend;
using platform::TouchPhase;

TEST(TapInjectingBackend, ATapIsAPressThenAReleaseOfItsOwnFingerBesideTheRealBackendsEvents) {
    platform::ScriptedInputBackend real;
    TapInjectingBackend taps;
    taps.SetInner(&real);
    Input input;
    input.SetBackend(&taps);

    real.TouchBegin(0, {10, 20});
    taps.Tap({300, 200});
    input.BeginFrame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].fingerId, 0) << "the real finger first, as it came";
    const platform::Touch* injected = input.FindTouch(TapInjectingBackend::kFingerId);
    ASSERT_NE(injected, nullptr);
    EXPECT_EQ(injected->phase, TouchPhase::Began);
    EXPECT_EQ(injected->position.x, 300.0f);
    EXPECT_EQ(injected->position.y, 200.0f);
    EXPECT_TRUE(taps.TakePointerUse()) << "the real finger";
    EXPECT_FALSE(taps.TakePointerUse()) << "taken";

    input.BeginFrame();
    injected = input.FindTouch(TapInjectingBackend::kFingerId);
    ASSERT_NE(injected, nullptr);
    EXPECT_EQ(injected->phase, TouchPhase::Ended);
    input.BeginFrame();
    EXPECT_EQ(input.FindTouch(TapInjectingBackend::kFingerId), nullptr);

    // Keys and injected taps are not the child pointing; the mouse is.
    real.KeyPress(KeyCode::Space);
    taps.Tap({1, 1});
    input.BeginFrame();
    EXPECT_TRUE(input.KeyWentDown(KeyCode::Space));
    EXPECT_FALSE(taps.TakePointerUse());
    real.MouseMove({5, 5});
    input.BeginFrame();
    EXPECT_TRUE(taps.TakePointerUse());

    taps.SetInner(nullptr);
    taps.Tap({2, 2});
    input.BeginFrame();
    EXPECT_NE(input.FindTouch(TapInjectingBackend::kFingerId), nullptr) << "taps need no real backend";
}

}  // namespace
