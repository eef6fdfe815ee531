#pragma once
// `Tween`: easing and Bézier functions of a parameter t, and frame-stepped routines that drive one
// of them over a duration and hand each value to a callback. Stateless; every member is static.
//
// The names are this toolkit's own: `Bezier_Cubic` is the three-point Bézier (second degree) and
// `Bezier_Quadratic` the four-point one (third degree).
//
// Value functions clamp t to [0, 1] first (a NaN t counts as 0), so none of them answers NaN for a
// NaN parameter; u = 1 - t.
//
// Routines. Each is returned suspended; the caller starts it on a component (or on the routine
// host), and it stops with that component. It advances its parameter i by frame time / duration
// once per frame, in one of three patterns:
//   Bezier_*  i from 0: hand f(i), step, wait a frame; repeat while i < 1, then eventEnd. The value
//             for i = 1 itself is never handed over.
//   EasyOut   i from 0: step, hand f(i) (clamped), wait a frame; repeat while i <= 1, then
//             eventEnd. The last value handed over is f(1).
//   EasyIn    i from 1 running down: step, hand f(i), wait a frame; repeat while i > 0, then
//             eventEnd. The last value handed over is f(0).
// eventEnd always runs one frame after the last value, never in the same step: a value callback
// that stops the routine (destroying or deactivating its owner) ends it before eventEnd.
// A missing eventOnGoing hands nothing over, but the routine keeps its time and calls eventEnd;
// a missing eventEnd is skipped. A duration of 0 finishes at once: one step hands over the end
// value (f(1); EasyIn f(0)), and eventEnd follows a frame later. A negative or NaN duration does
// the same after a warning naming the routine and the duration. Resuming allocates nothing.

#include <functional>

#include "platform/core/routine.h"
#include "platform/core/vector.h"

namespace Orvelle::Utils {

class Tween {
  public:
    using OnGoing = std::function<void(float)>;
    using End = std::function<void()>;

    Tween() = default;

    // --- Value functions -----------------------------------------------------------------------

    // (max - min) * e + min with e = t^2 / (t^2 + u^2).
    static float EasyOut(float min, float max, float t);
    // t^2 / (t^2 + u^2): 0 at 0, 0.5 at 0.5, 1 at 1.
    static float EasyOut(float t);
    // t * to + u * from.
    static float Bezier_Linear(float from, float to, float t);
    // The clamped t.
    static float Bezier_Linear(float t);
    // u^2 * from + 2tu * ctrl + t^2 * to.
    static float Bezier_Cubic(float from, float to, float ctrl, float t);
    // 4tu: 0 at both ends, 1 at 0.5.
    static float Bezier_Cubic(float t);
    // u^3 * from + 3u^2 t * ctrl_from + 3ut^2 * ctrl_to + t^3 * to; the vector forms component by
    // component.
    static float Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to, float t);
    static platform::Vector2 Bezier_Quadratic(platform::Vector2 from, platform::Vector2 to,
                                              platform::Vector2 ctrl_from, platform::Vector2 ctrl_to,
                                              float t);
    static platform::Vector3 Bezier_Quadratic(platform::Vector3 from, platform::Vector3 to,
                                              platform::Vector3 ctrl_from, platform::Vector3 ctrl_to,
                                              float t);
    // From 0 to 1: 3u^2 t * ctrl_from + 3ut^2 * ctrl_to + t^3.
    static float Bezier_Quadratic(float ctrl_from, float ctrl_to, float t);
    // From 0 to 0 with the handles 1 and -1: 3u^2 t - 3ut^2.
    static float Bezier_Quadratic(float t);
    // With v = 1 - t: v^2 / (v^2 + control - v); 1 at t = 0, 0 at t = 1 (for control 1). A control
    // of 1/4 or less puts a pole in [0, 1]; where the denominator is exactly 0 the answer is 0.
    static float InQuad(float t, float control);
    // 1 - InQuad(t, control).
    static float OutQuad(float t, float control);

    // --- Routines (see the top of the file for their step patterns) ----------------------------

    static platform::Routine Bezier_Linear(float from, float to, float duration, OnGoing eventOnGoing,
                                           End eventEnd = {});
    static platform::Routine Bezier_Linear(float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine Bezier_Cubic(float from, float to, float controlPoint, float duration,
                                          OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine Bezier_Cubic(float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine Bezier_Quadratic(float from, float to, float ctrl_from, float ctrl_to,
                                              float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine Bezier_Quadratic(float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine EasyOut(float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine EasyOut(float min, float max, float duration, OnGoing eventOnGoing,
                                     End eventEnd = {});
    // EasyOut's curve with i running down from 1 to 0.
    static platform::Routine EasyIn(float duration, OnGoing eventOnGoing, End eventEnd = {});
    static platform::Routine EasyIn(float min, float max, float duration, OnGoing eventOnGoing,
                                    End eventEnd = {});
};

}  // namespace Orvelle::Utils
