/*
 * Turns Euler angles into a rotation, reads the angles back and checks that they give the same
 * rotation, with most pitches at or near plus or minus 90 degrees, where yaw and roll turn about
 * the same axis.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/quaternion.h"

using platform::Quaternion;
using platform::Vector3;

namespace {

// How far apart two rotations take the unit axes: compares rotations, not angles (many angle
// triples name one rotation), and stays linear in the angle between them for tiny angles.
float AxisDistance(Quaternion a, Quaternion b) {
    float worst = 0.0f;
    for (const Vector3 axis : {Vector3::Right(), Vector3::Up(), Vector3::Forward()}) {
        const Vector3 d = a * axis - b * axis;
        // Keeps the largest difference in any coordinate over the three axes; 0 means that both
        // rotations move the axes alike.
        worst = std::max({worst, std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)});
    }
    return worst;
}

TEST(QuaternionEuler, AnglesReadBackGiveTheSameRotationAcrossPitchesNearTheLock) {
    const float pitches[] = {90.0f,  -90.0f, 89.999f, -89.999f, 89.99f, -89.99f, 89.9f,
                             -89.9f, 89.75f, -89.75f, 89.0f,    -89.0f, 45.0f,   0.0f};
    const Vector3 turns[] = {{0, 0, 0}, {0, 30, 0}, {0, 0, 45}, {0, 120, -60}, {0, -170, 10}, {0, 15, 200}};
    // Pairs each of the 14 pitches with each of the 6 yaw and roll turns, 84 rotations in all.
    for (const float pitch : pitches) {
        for (const Vector3 turn : turns) {
            const Vector3 euler{pitch, turn.y, turn.z};
            SCOPED_TRACE("pitch " + std::to_string(pitch) + " yaw " + std::to_string(turn.y) + " roll " +
                         std::to_string(turn.z));
            const Quaternion rotation = Quaternion::Euler(euler);
            const Vector3 readBack = rotation.EulerAngles();
            EXPECT_LT(AxisDistance(rotation, Quaternion::Euler(readBack)), 2e-5f)
                << "read back " << readBack.x << ", " << readBack.y << ", " << readBack.z;
            for (const float angle : {readBack.x, readBack.y, readBack.z}) {
                // A pitch of -90 has to come back in this range too, so it can't be returned as
                // given.
                EXPECT_GE(angle, 0.0f);
                EXPECT_LT(angle, 360.0f);
            }
            // 90 is exact as a float, so this picks just the two locked pitches and leaves out
            // 89.999.
            if (std::fabs(pitch) == 90.0f) {
                EXPECT_EQ(readBack.z, 0.0f) << "locked: the turn goes to yaw";
            }
        }
    }
}

}  // namespace
