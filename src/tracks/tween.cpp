/*
 * Evaluates easing and Bézier curves and plays them over time as coroutines. The routine overloads
 * each pick a label for warnings, a step pattern and a lambda over a value function, then pass
 * their callbacks to Drive. Drive owns the running parameter, hands one curve value per frame to
 * the progress callback and calls the end callback a frame after the last one. The value functions
 * clamp their parameter, so Drive may overshoot 0 or 1 in its last step.
 */
#include "tracks/tween.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace Orvelle::Utils {
namespace {

// Into [0, 1]; NaN goes to 0 (every comparison with it is false).
float Clamp01(float t) { return t > 0.0f ? (t < 1.0f ? t : 1.0f) : 0.0f; }

// Fixes how the parameter runs and when it stops, not the curve's shape: the EasyIn routines
// evaluate EasyOut with a falling parameter.
enum class Pattern { Bezier, EasyOut, EasyIn };

// A duration gives usable steps only above 0. Zero is a request to finish at once; a negative or
// NaN one is a caller's mistake, said once when the routine starts.
bool HasSteps(const char* routine, float duration) {
    if (duration > 0.0f) return true;
    if (duration != 0.0f) {
        platform::log::Warning(
            fmt::format("Tween.{}: a duration of {} seconds gives no steps; the tween "
                        "goes to its end at once",
                        routine, duration));
    }
    return false;
}

// Drives `value` (a function of the parameter) over `duration` in one of the three step patterns
// of tween.h. Each value step and the end step are separate frames.
template <class Value>
platform::Routine Drive(const char* routine, Pattern pattern, Value value, float duration,
                        Tween::OnGoing eventOnGoing, Tween::End eventEnd) {
    // The reference stays valid across the waits because eventOnGoing is a by-value coroutine
    // parameter, kept in the coroutine frame. Calling an empty std::function would throw, hence
    // the test.
    const auto hand = [&eventOnGoing](float v) {
        if (eventOnGoing) eventOnGoing(v);
    };
    // Reads the frame time afresh at each step, so uneven frames still add up to the duration; a
    // 0.1 s frame of a 0.5 s tween adds 0.2. Used only after HasSteps has accepted the duration,
    // which rules out dividing by 0.
    const auto step = [duration] { return platform::Engine::Get().Clock().FrameTime() / duration; };
    if (!HasSteps(routine, duration)) {
        hand(value(pattern == Pattern::EasyIn ? 0.0f : 1.0f));
        co_await platform::NextFrame{};
    } else if (pattern == Pattern::Bezier) {
        float i = 0.0f;
        // Stepping after handing makes f(0) the first value. With steps of 0.25 the callback gets
        // f(0), f(0.25), f(0.5) and f(0.75); i then reaches 1 and the loop ends, so a caller that
        // needs the exact end value must set it in eventEnd.
        do {
            hand(value(i));
            i += step();
            co_await platform::NextFrame{};
        } while (i < 1.0f);
    } else if (pattern == Pattern::EasyOut) {
        float i = 0.0f;
        // The test with <= lets the loop end only after f(1) was handed over: steps of 0.25 give
        // 0.25, 0.5, 0.75, 1 and 1.25, the last clamped to 1, so here f(1) comes twice.
        do {
            i += step();
            hand(value(i));
            co_await platform::NextFrame{};
        } while (i <= 1.0f);
    } else {
        float i = 1.0f;
        // Steps of 0.3 give about 0.7, 0.4, 0.1 and -0.2; the last is clamped to 0, so the run
        // ends on f(0).
        do {
            i -= step();
            hand(value(i));
            co_await platform::NextFrame{};
        } while (i > 0.0f);
    }
    if (eventEnd) eventEnd();
}

}  // namespace

// --- Value functions ---------------------------------------------------------------------------

float Tween::EasyOut(float min, float max, float t) { return (max - min) * EasyOut(t) + min; }

// At t = 0.25 this is 0.0625 / (0.0625 + 0.5625) = 0.1: slow near both ends, fastest in the
// middle.
float Tween::EasyOut(float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return t * t / (t * t + u * u);  // the denominator is at least 1/2 on [0, 1]
}

float Tween::Bezier_Linear(float from, float to, float t) {
    t = Clamp01(t);
    return t * to + (1.0f - t) * from;
}

float Tween::Bezier_Linear(float t) { return Clamp01(t); }

float Tween::Bezier_Cubic(float from, float to, float ctrl, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return u * u * from + 2.0f * t * u * ctrl + t * t * to;
}

float Tween::Bezier_Cubic(float t) {
    t = Clamp01(t);
    return 4.0f * t * (1.0f - t);
}

float Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t) {
    t = Clamp01(t);
    const float u = 1.0f - t;
    return u * u * u * from + 3.0f * u * u * t * ctrl_from + 3.0f * u * t * t * ctrl_to + t * t * t * to;
}

platform::Vector2 Tween::Bezier_Quadratic(platform::Vector2 from, platform::Vector2 to,
                                          platform::Vector2 ctrl_from, platform::Vector2 ctrl_to, float t) {
    return {Bezier_Quadratic(from.x, to.x, ctrl_from.x, ctrl_to.x, t),
            Bezier_Quadratic(from.y, to.y, ctrl_from.y, ctrl_to.y, t)};
}

platform::Vector3 Tween::Bezier_Quadratic(platform::Vector3 from, platform::Vector3 to,
                                          platform::Vector3 ctrl_from, platform::Vector3 ctrl_to, float t) {
    return {Bezier_Quadratic(from.x, to.x, ctrl_from.x, ctrl_to.x, t),
            Bezier_Quadratic(from.y, to.y, ctrl_from.y, ctrl_to.y, t),
            Bezier_Quadratic(from.z, to.z, ctrl_from.z, ctrl_to.z, t)};
}

float Tween::Bezier_Quadratic(float ctrl_from, float ctrl_to, float t) {
    return Bezier_Quadratic(0.0f, 1.0f, ctrl_from, ctrl_to, t);
}

float Tween::Bezier_Quadratic(float t) { return Bezier_Quadratic(0.0f, 0.0f, 1.0f, -1.0f, t); }

// Falls as t rises. With control 1 and t = 0.5, v is 0.5 and the result 0.25 / 0.75 = 1/3. At t =
// 0 it is 1 / control, so other controls do not start at 1.
float Tween::InQuad(float t, float control) {
    const float v = 1.0f - Clamp01(t);
    const float denominator = v * v + control - v;
    return denominator == 0.0f ? 0.0f : v * v / denominator;
}

float Tween::OutQuad(float t, float control) { return 1.0f - InQuad(t, control); }

// --- Routines ----------------------------------------------------------------------------------

platform::Routine Tween::Bezier_Linear(float from, float to, float duration, OnGoing eventOnGoing,
                                       End eventEnd) {
    // The lambda captures by value because the coroutine outlives this call. Inside it the call
    // means the value function, since the routine overloads require an eventOnGoing argument.
    return Drive(
        "Bezier_Linear", Pattern::Bezier, [from, to](float i) { return Bezier_Linear(from, to, i); },
        duration, std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::Bezier_Linear(float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "Bezier_Linear", Pattern::Bezier, [](float i) { return Bezier_Linear(i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::Bezier_Cubic(float from, float to, float controlPoint, float duration,
                                      OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "Bezier_Cubic", Pattern::Bezier,
        [from, to, controlPoint](float i) { return Bezier_Cubic(from, to, controlPoint, i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

// Rises to 1 and falls back, but the last value is short of 0: with steps of 0.25 it is f(0.75) =
// 0.75.
platform::Routine Tween::Bezier_Cubic(float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "Bezier_Cubic", Pattern::Bezier, [](float i) { return Bezier_Cubic(i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to,
                                          float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "Bezier_Quadratic", Pattern::Bezier,
        [from, to, ctrl_from, ctrl_to](float i) { return Bezier_Quadratic(from, to, ctrl_from, ctrl_to, i); },
        duration, std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::Bezier_Quadratic(float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "Bezier_Quadratic", Pattern::Bezier, [](float i) { return Bezier_Quadratic(i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::EasyOut(float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "EasyOut", Pattern::EasyOut, [](float i) { return EasyOut(i); }, duration, std::move(eventOnGoing),
        std::move(eventEnd));
}

platform::Routine Tween::EasyOut(float min, float max, float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "EasyOut", Pattern::EasyOut, [min, max](float i) { return EasyOut(min, max, i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

platform::Routine Tween::EasyIn(float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "EasyIn", Pattern::EasyIn, [](float i) { return EasyOut(i); }, duration, std::move(eventOnGoing),
        std::move(eventEnd));
}

// Runs from near max down to min: for 10 to 20 in steps of 0.25 the first value is 19 and the last
// 10.
platform::Routine Tween::EasyIn(float min, float max, float duration, OnGoing eventOnGoing, End eventEnd) {
    return Drive(
        "EasyIn", Pattern::EasyIn, [min, max](float i) { return EasyOut(min, max, i); }, duration,
        std::move(eventOnGoing), std::move(eventEnd));
}

}  // namespace Orvelle::Utils
