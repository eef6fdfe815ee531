/*
 * Checks the tween formulas as plain functions of a parameter, then the routines that play the
 * same formulas over time. A routine is started on a component of a scene object: its first value
 * comes inside StartRoutine, later ones come as the engine runs frames, and the end callback
 * follows one frame after the last value. The tests therefore set up the engine's shared clock
 * before they start a routine, then run frames and compare what the callbacks recorded. Odd input
 * is covered too: bad durations, a paused clock, a missing value callback and a callback that
 * destroys the tween's own object.
 */
#include "tracks/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "param_names.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"
#include "world_test.h"

using Orvelle::Utils::Tween;
using platform::Engine;
using platform::Routine;
using platform::SceneObject;

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Each row is computed while the table is built, and the loop only compares. Some numbers worked
// out: EasyOut(0.25) fits 0.0625 / (0.0625 + 0.5625) = 0.1. Bezier_Cubic(0, 10, 0, 0.25) is a
// three-point curve whose third argument is the control, so only 0.0625 * 10 = 0.625 remains.
// Bezier_Quadratic(0, 1, 0, 1, 0.25) has two controls and gives 3 * 0.75 * 0.0625 + 0.015625 =
// 0.15625.
TEST(TweenValues, FollowTheirFormulasWithTheParameterClamped) {
    struct Case {
        // Names the row in a failure message, since all rows are checked by the same line.
        const char* what;
        float actual;
        float expected;
    };
    const Case cases[] = {
        {"EasyOut(0.25)", Tween::EasyOut(0.25f), 0.1f},
        {"EasyOut(0.5)", Tween::EasyOut(0.5f), 0.5f},
        {"EasyOut(-1)", Tween::EasyOut(-1.0f), 0.0f},
        {"EasyOut(2)", Tween::EasyOut(2.0f), 1.0f},
        {"EasyOut(NaN)", Tween::EasyOut(kNaN), 0.0f},
        {"EasyOut(10, 20, 0.75)", Tween::EasyOut(10.0f, 20.0f, 0.75f), 19.0f},
        {"Bezier_Linear(2, 6, 0.25)", Tween::Bezier_Linear(2.0f, 6.0f, 0.25f), 3.0f},
        {"Bezier_Linear(2, 6, 3)", Tween::Bezier_Linear(2.0f, 6.0f, 3.0f), 6.0f},
        {"Bezier_Linear(1.5)", Tween::Bezier_Linear(1.5f), 1.0f},
        {"Bezier_Cubic(0, 10, 5, 0.5)", Tween::Bezier_Cubic(0.0f, 10.0f, 5.0f, 0.5f), 5.0f},
        {"Bezier_Cubic(0, 10, 0, 0.25)", Tween::Bezier_Cubic(0.0f, 10.0f, 0.0f, 0.25f), 0.625f},
        {"Bezier_Cubic(0.5)", Tween::Bezier_Cubic(0.5f), 1.0f},
        {"Bezier_Cubic(-3)", Tween::Bezier_Cubic(-3.0f), 0.0f},
        {"Bezier_Quadratic(0, 1, 0, 1, 0.5)", Tween::Bezier_Quadratic(0.0f, 1.0f, 0.0f, 1.0f, 0.5f), 0.5f},
        {"Bezier_Quadratic(0, 1, 0, 1, 0.25)", Tween::Bezier_Quadratic(0.0f, 1.0f, 0.0f, 1.0f, 0.25f),
         0.15625f},
        {"Bezier_Quadratic(1, 1, 0.5)", Tween::Bezier_Quadratic(1.0f, 1.0f, 0.5f), 0.875f},
        {"Bezier_Quadratic(0.5)", Tween::Bezier_Quadratic(0.5f), 0.0f},
        {"Bezier_Quadratic(0.25)", Tween::Bezier_Quadratic(0.25f), 0.28125f},
        {"InQuad(0, 1)", Tween::InQuad(0.0f, 1.0f), 1.0f},
        {"InQuad(1, 1)", Tween::InQuad(1.0f, 1.0f), 0.0f},
        {"InQuad(0.5, 1)", Tween::InQuad(0.5f, 1.0f), 1.0f / 3.0f},
        {"InQuad(1, 0): a zero denominator", Tween::InQuad(1.0f, 0.0f), 0.0f},
        {"OutQuad(1, 1)", Tween::OutQuad(1.0f, 1.0f), 1.0f},
        {"OutQuad(0, 1)", Tween::OutQuad(0.0f, 1.0f), 0.0f},
    };
    // A NaN result fails here as well, because no comparison with NaN holds; that is what gives
    // the NaN and zero denominator rows their force.
    for (const Case& c : cases)
        EXPECT_NEAR(c.actual, c.expected, 1e-6f) << c.what;
}

// The three axes have different end points, and z has its own controls, so a component computed
// from another axis's numbers would not match the scalar call.
TEST(TweenValues, VectorBeziersWorkComponentByComponent) {
    const platform::Vector3 from{0, 10, -4}, to{1, 20, 4}, ctrlFrom{0, 0, 1}, ctrlTo{1, 1, 2};
    const platform::Vector3 v = Tween::Bezier_Quadratic(from, to, ctrlFrom, ctrlTo, 0.3f);
    EXPECT_FLOAT_EQ(v.x, Tween::Bezier_Quadratic(0.0f, 1.0f, 0.0f, 1.0f, 0.3f));
    EXPECT_FLOAT_EQ(v.y, Tween::Bezier_Quadratic(10.0f, 20.0f, 0.0f, 1.0f, 0.3f));
    EXPECT_FLOAT_EQ(v.z, Tween::Bezier_Quadratic(-4.0f, 4.0f, 1.0f, 2.0f, 0.3f));
    // A parameter of 2 is clamped to 1, where the curve sits exactly on its end point, so exact
    // equality can be asked for.
    const platform::Vector2 w = Tween::Bezier_Quadratic(from.xy(), to.xy(), ctrlFrom.xy(), ctrlTo.xy(), 2.0f);
    EXPECT_EQ(w, to.xy());
}

// A routine as made from its two callbacks, and what it hands over: one value per frame from its
// start on, then eventEnd one frame after the last value.
struct RoutineCase {
    std::string name;
    // The routine can't be built in the table, because its callbacks capture locals of the test
    // body; the case holds a maker that the test calls with them.
    std::function<Routine(Tween::OnGoing, Tween::End)> make;
    // The linear and Bezier tweens of a real duration start at parameter 0 and finish without
    // handing over parameter 1: from 2 to 6 in steps of 0.25 gives 2, 3, 4, 5 and never 6. The
    // easing tweens are a step ahead, so easy out begins with EasyOut(0.25) = 0.1 and gives 1
    // twice before it ends. Easy in falls from the second bound to the first: 19, 15, 11, 10. With
    // no duration there is exactly one value.
    std::vector<float> values;
};

// Fixes the step at 0.25, which binary floats hold exactly, so four steps add up to exactly 1 and
// the number of values doesn't depend on rounding or on real time.
class TweenRoutines : public test::WorldTest, public ::testing::WithParamInterface<RoutineCase> {
  protected:
    // This body runs after the host member below is initialised, but before a test starts its
    // routine, so the first step already sees the configured clock.
    TweenRoutines() {
        Engine::Get().Clock().SetFixedStep(0.25f);
        Engine::Get().Clock().Reset();
    }
    // An empty component is enough: it is there to own the routine.
    struct Host : platform::Component {};
    Host& host = SceneObject::Create("tweened").AddComponent<Host>();
};

TEST_P(TweenRoutines, HandOverOneValuePerFrameThenEnd) {
    // The callbacks capture this by reference and read the current number when they run. It is
    // still 0 during StartRoutine, so a value recorded with frame 0 came from the start itself.
    int frame = 0;
    std::vector<float> values;
    std::vector<int> valueFrames;
    // Stays -1 until the end callback runs; the frame loop uses that as its condition to go on.
    int endFrame = -1;
    host.StartRoutine(GetParam().make(
        [&](float v) {
            values.push_back(v);
            valueFrames.push_back(frame);
        },
        [&] { endFrame = frame; }));
    // The limit of 10 keeps a tween that never ends from hanging the test; endFrame then stays -1
    // and the check below fails. The longest case has 5 values and ends in frame 5.
    for (frame = 1; frame <= 10 && endFrame < 0; ++frame)
        Engine::Get().RunFrame();

    // Must be fatal, since the loop below indexes both vectors by the same position.
    ASSERT_EQ(values.size(), GetParam().values.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(values[i], GetParam().values[i], 1e-6f) << "value " << i;
        // Value i has to arrive in frame i, which rules out both a skipped frame and two values in
        // one frame.
        EXPECT_EQ(valueFrames[i], static_cast<int>(i)) << "value " << i;
    }
    // Four values arrive in frames 0 to 3, so the end is due in frame 4, which equals the number
    // of values.
    EXPECT_EQ(endFrame, static_cast<int>(values.size()));
    // A finished routine must also be gone from the engine, not merely silent.
    EXPECT_EQ(Engine::Get().Routines().Count(), 0u);
}

// Duration 1 at a step of 0.25 unless the name says otherwise.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweenRoutines,
    ::testing::Values(
        RoutineCase{"linear",
                    [](auto on, auto end) { return Tween::Bezier_Linear(1.0f, on, end); },
                    {0.0f, 0.25f, 0.5f, 0.75f}},
        RoutineCase{"linear from 2 to 6",
                    [](auto on, auto end) { return Tween::Bezier_Linear(2.0f, 6.0f, 1.0f, on, end); },
                    {2.0f, 3.0f, 4.0f, 5.0f}},
        RoutineCase{"linear over 0.5 s",
                    [](auto on, auto end) { return Tween::Bezier_Linear(0.5f, on, end); },
                    {0.0f, 0.5f}},
        RoutineCase{"cubic",
                    [](auto on, auto end) { return Tween::Bezier_Cubic(1.0f, on, end); },
                    {0.0f, 0.75f, 1.0f, 0.75f}},
        RoutineCase{"cubic from 0 to 10 through 0",
                    [](auto on, auto end) { return Tween::Bezier_Cubic(0.0f, 10.0f, 0.0f, 1.0f, on, end); },
                    {0.0f, 0.625f, 2.5f, 5.625f}},
        RoutineCase{"quadratic",
                    [](auto on, auto end) { return Tween::Bezier_Quadratic(1.0f, on, end); },
                    {0.0f, 0.28125f, 0.0f, -0.28125f}},
        RoutineCase{
            "quadratic from 0 to 1",
            [](auto on, auto end) { return Tween::Bezier_Quadratic(0.0f, 1.0f, 0.0f, 1.0f, 1.0f, on, end); },
            {0.0f, 0.15625f, 0.5f, 0.84375f}},
        RoutineCase{"easy out",
                    [](auto on, auto end) { return Tween::EasyOut(1.0f, on, end); },
                    {0.1f, 0.5f, 0.9f, 1.0f, 1.0f}},
        RoutineCase{"easy out from 10 to 20",
                    [](auto on, auto end) { return Tween::EasyOut(10.0f, 20.0f, 1.0f, on, end); },
                    {11.0f, 15.0f, 19.0f, 20.0f, 20.0f}},
        RoutineCase{"easy in",
                    [](auto on, auto end) { return Tween::EasyIn(1.0f, on, end); },
                    {0.9f, 0.5f, 0.1f, 0.0f}},
        RoutineCase{"easy in from 10 to 20",
                    [](auto on, auto end) { return Tween::EasyIn(10.0f, 20.0f, 1.0f, on, end); },
                    {19.0f, 15.0f, 11.0f, 10.0f}},
        // No duration: the end value at once, eventEnd a frame later.
        RoutineCase{"linear of no duration",
                    [](auto on, auto end) { return Tween::Bezier_Linear(2.0f, 6.0f, 0.0f, on, end); },
                    {6.0f}},
        RoutineCase{"cubic of no duration",
                    [](auto on, auto end) { return Tween::Bezier_Cubic(0.0f, on, end); },
                    {0.0f}},
        RoutineCase{"easy out of no duration",
                    [](auto on, auto end) { return Tween::EasyOut(10.0f, 20.0f, 0.0f, on, end); },
                    {20.0f}},
        RoutineCase{"easy in of no duration",
                    [](auto on, auto end) { return Tween::EasyIn(10.0f, 20.0f, 0.0f, on, end); },
                    {10.0f}}),
    [](const auto& info) { return testing_support::CamelCase(info.param.name); });

// Leaves the clock alone, unlike the fixture above; a test here that depends on the step or on the
// time scale sets it before it starts a tween.
class TweenRoutineInput : public test::WorldTest {
  protected:
    struct Host : platform::Component {};
    Host& host = SceneObject::Create("tweened").AddComponent<Host>();
};

// Easy in finishes at its first bound, so an immediate end hands over 2, not 4. That value comes
// with the start, and the single frame run afterwards brings the end callback.
TEST_F(TweenRoutineInput, ANegativeOrNaNDurationIsNamedAndTheTweenEndsAtOnce) {
    for (const float duration : {-1.0f, kNaN}) {
        // Made anew in each pass, so the check for exactly one line counts the message of this
        // duration alone.
        platform::log::Capture log;
        std::vector<float> values;
        bool ended = false;
        host.StartRoutine(Tween::EasyIn(
            2.0f, 4.0f, duration, [&](float v) { values.push_back(v); }, [&] { ended = true; }));
        Engine::Get().RunFrame();
        EXPECT_EQ(values, std::vector<float>{2.0f});
        EXPECT_TRUE(ended);
        ASSERT_EQ(log.Lines().size(), 1u);
        // NaN is not less than 0, so the choice falls to "nan" for the second duration.
        EXPECT_NE(
            log.Lines()[0].find("Tween.EasyIn: a duration of " + std::string(duration < 0 ? "-1" : "nan")),
            std::string::npos)
            << log.Lines()[0];
    }
}

TEST_F(TweenRoutineInput, NoDurationOnAPausedClockStillEndsWithoutNaN) {
    Engine::Get().Clock().SetTimeScale(0.0f);
    Engine::Get().Clock().Reset();
    // Makes sure the premise holds: with no frame time and no duration, dividing one by the other
    // would be 0 / 0, which is NaN.
    ASSERT_EQ(Engine::Get().Clock().FrameTime(), 0.0f);
    std::vector<float> values;
    bool ended = false;
    host.StartRoutine(Tween::EasyOut(
        0.0f, [&](float v) { values.push_back(v); }, [&] { ended = true; }));
    Engine::Get().RunFrame();
    // Easy out ends at 1. Comparing whole vectors also shows that the value came exactly once.
    EXPECT_EQ(values, std::vector<float>{1.0f});
    EXPECT_TRUE(ended);
}

// A null value callback must be skipped without skipping the time that passes, or the end would
// come at a different frame.
TEST_F(TweenRoutineInput, WithoutAValueCallbackTheTweenKeepsItsTimeAndEnds) {
    Engine::Get().Clock().SetFixedStep(0.25f);
    Engine::Get().Clock().Reset();
    int endFrame = -1;
    host.StartRoutine(Tween::Bezier_Linear(
        1.0f, nullptr, [&] { endFrame = static_cast<int>(Engine::Get().Clock().FrameCount()); }));
    // Runs past the expected end, so a late end would show as a wrong frame number, not as a
    // missing one.
    Engine::Get().RunFrames(6);
    EXPECT_EQ(endFrame, 3) << "in the fourth frame, as when values are handed over";
}

// The value callback destroys the object the tween runs on: at once inside the start (the first
// step runs there), or deferred to the end of a later frame. The routine ends with its object,
// eventEnd never comes, and the callable that did it is not destroyed under its own call (it owns
// a string, which the sanitizer would see freed while in use).
TEST_F(TweenRoutineInput, AValueCallbackThatDestroysTheTweensObjectEndsTheTween) {
    for (const bool immediate : {true, false}) {
        SceneObject& object = SceneObject::Create("doomed");
        Host& doomedHost = object.AddComponent<Host>();
        // Lives outside the closure, so the callback can still write to it after the tween's
        // object is gone.
        std::vector<std::string> seen;
        bool ended = false;
        const std::string label =
            immediate ? "destroyed at once by a callback" : "destroyed at the frame's end";
        // The label is captured by value, so its string belongs to the closure. The object is
        // captured by reference and isn't touched again after the call that destroys it.
        doomedHost.StartRoutine(Tween::Bezier_Linear(
            1.0f,
            [&seen, &object, label, immediate](float v) {
                seen.push_back(label);
                if (immediate) {
                    // The call is still inside StartRoutine here, with the first value of 0, so
                    // both the host and its object disappear before StartRoutine returns.
                    platform::DestroyImmediate(&object);
                } else if (v > 0.0f) {
                    // Reached with the second value, 0.25. The object lives until that frame is
                    // over, and no third value may follow.
                    platform::Destroy(&object);
                }
                // Reads the closure's own string after the destruction; this is the access that
                // needs the callable to outlive its call.
                seen.back() += " (" + label + ")";
            },
            [&ended] { ended = true; }));
        // Far more frames than the 4 the tween would need, so an end callback that wrongly
        // survived would have run by now.
        Engine::Get().RunFrames(10);
        // One value when destroyed at once, at 0; two when deferred, at 0 and 0.25.
        EXPECT_EQ(seen.size(), immediate ? 1u : 2u);
        EXPECT_FALSE(ended);
        EXPECT_EQ(Engine::Get().Routines().Count(), 0u);
    }
}

}  // namespace
