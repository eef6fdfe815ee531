// The limiter's maths, hard and elastic, as tables: the pan within a rectangle and its margins,
// the turn within angular limits around a reference, and the angle wrap they use.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/rig_maths.h"

namespace {

using Orvelle::Tools::DelimitorValues;
using platform::Vector2;
namespace rig = Orvelle::Tools::rig;

constexpr float kStep = 1.0f / 60.0f;

// Bounds x from -2 to 2 and y from -1 to 1; margins 1 low-x, 0.5 low-y, 2 high-x, 0.5 high-y.
DelimitorValues Pan(bool elastic, float elasticity = 6.0f) {
    DelimitorValues values;
    // A corner and a size, not two corners: -2 + 4 gives the high x edge 2, and -1 + 2 the high y
    // edge 1.
    values.bounds = {-2.0f, -1.0f, 4.0f, 2.0f};
    values.limits = {1.0f, 0.5f, 2.0f, 0.5f};
    values.useElasticity = elastic;
    values.elasticity = elasticity;
    return values;
}

// The elastic rows fix the order of the two steps: the pan is first cut to the outer margin, then
// pulled towards the bounds. An x of 10 is cut to 2 + 2 = 4, and a tenth of the 2 units beyond the
// edge takes it to 3.8. With elasticity 100 the share would be 100 / 60, more than the whole way,
// so it stops at the edge; with 0 the margin alone holds.
TEST(LimiterMaths, ThePanIsHeldWithinItsBoundsHardOrPulledBackElasticallyWithinTheMargins) {
    // Elasticity 6 at a 60th of a second pulls a tenth of the way back per frame.
    const struct {
        const char* what;
        DelimitorValues values;
        Vector2 in;
        Vector2 out;
    } cases[] = {
        {"hard, inside", Pan(false), {1.0f, 0.5f}, {1.0f, 0.5f}},
        {"hard, past the high x edge", Pan(false), {5.0f, 0.0f}, {2.0f, 0.0f}},
        {"hard, past both low edges", Pan(false), {-3.0f, -4.0f}, {-2.0f, -1.0f}},
        {"elastic, inside", Pan(true), {0.5f, -0.5f}, {0.5f, -0.5f}},
        {"elastic, a unit past the high x edge", Pan(true), {3.0f, 0.0f}, {2.9f, 0.0f}},
        {"elastic, past the high x margin", Pan(true), {10.0f, 0.0f}, {3.8f, 0.0f}},
        {"elastic, past the low x margin", Pan(true), {-10.0f, 0.0f}, {-2.9f, 0.0f}},
        {"elastic, past both y margins", Pan(true), {0.0f, -5.0f}, {0.0f, -1.45f}},
        {"elastic, a pull of more than the whole way", Pan(true, 100.0f), {3.0f, 1.2f}, {2.0f, 1.0f}},
        {"elastic, no pull at all", Pan(true, 0.0f), {10.0f, 5.0f}, {4.0f, 1.5f}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector2 out = rig::LimitPan(c.values, c.in, kStep);
        EXPECT_NEAR(out.x, c.out.x, 1e-5f);
        EXPECT_NEAR(out.y, c.out.y, 1e-5f);
    }
}

// Degrees in (-180, 180].
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// Limits are measured from the reference along the shorter way round. With the reference at 170, a
// yaw of 300 is 130 to the right, 40 past the limit of 90; the hard limiter gives 260, which reads
// as -100. The elastic one takes back a tenth of the 40, giving 296, which reads as -64.
TEST(LimiterMaths, TheTurnIsHeldWithinItsAnglesAroundTheReference) {
    DelimitorValues hard;  // up 75, down 40, left and right 90
    hard.useElasticity = false;
    DelimitorValues elastic = hard;
    elastic.useElasticity = true;
    elastic.elasticity = 6.0f;
    // Both variants start from the hard limiter, so what differs in their rows comes from the one
    // flag: circular frees pitch and yaw, around frees the yaw alone.
    DelimitorValues circular = hard;
    circular.circular = true;
    DelimitorValues around = hard;
    around.around = true;

    const struct {
        const char* what;
        DelimitorValues values;
        float pitch, yaw;        // the turn
        float refPitch, refYaw;  // the limiter's own rotation
        float outPitch, outYaw;
    } cases[] = {
        {"pitch above up", hard, 85, 0, 0, 0, 75, 0},
        {"pitch below down", hard, -50, 0, 0, 0, -40, 0},
        {"yaw past right", hard, 30, 100, 0, 0, 30, 90},
        {"yaw past left of a turned reference", hard, 0, -120, 0, 30, 0, -60},
        {"pitch below a raised reference", hard, -35, 0, 10, 0, -30, 0},
        {"elastic: a tenth of the way back", elastic, 85, 0, 0, 0, 84, 0},
        {"circular: no limits", circular, 85, 150, 0, 0, 85, 150},
        {"around: only the pitch is held", around, 85, 150, 0, 0, 75, 150},
        // A reference near +-180: the limits are measured round the circle.
        {"30 inside the right limit, across +180", hard, 0, 200, 0, 170, 0, -160},
        {"30 inside the left limit, across -180", hard, 0, -200, 0, -170, 0, 160},
        {"past the right limit across +180", hard, 0, 300, 0, 170, 0, -100},
        {"past the left limit across -180", hard, 0, 60, 0, -170, 0, 100},
        {"past the left limit, short of the wrap", hard, 0, 60, 0, 170, 0, 80},
        {"past the right limit, short of the wrap", hard, 0, -60, 0, -170, 0, -80},
        {"elastic, past the right limit across +180", elastic, 0, 300, 0, 170, 0, -64},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const platform::Vector3 out = rig::LimitRotation(c.values, rig::RotationOf(c.pitch, c.yaw),
                                                         rig::RotationOf(c.refPitch, c.refYaw), kStep)
                                          .EulerAngles();
        // Signed lets angles be compared across the wrap: a pitch of -40 may come back as 320, and
        // a tiny negative roll as nearly 360.
        EXPECT_NEAR(Signed(out.x), c.outPitch, 1e-3f);
        EXPECT_NEAR(Signed(out.y), c.outYaw, 1e-3f);
        // Limiting pitch and yaw must not bring in any roll.
        EXPECT_NEAR(Signed(out.z), 0.0f, 1e-3f);
    }
}

TEST(LimiterMaths, AnglesWrapByTheirIntegerPart) {
    const struct {
        float in, out;
    } cases[] = {{0, 0},      {181, -179},        {180.5f, 180.5f}, {359.9f, -0.1f}, {540, 180},
                 {-181, 179}, {-180.5f, -180.5f}, {-540, -180},     {90, 90}};
    for (const auto& c : cases)
        EXPECT_NEAR(rig::ClampAngle(c.in), c.out, 1e-4f) << c.in;
}

}  // namespace
