#pragma once
// The videos' share of the animation step (step 7 of the frame): every enabled VideoPlayer on an
// active object, in the order they were enabled, moves on by the frame's game time. Registered
// by the first player that is enabled.

namespace platform {

void EnsureVideoService();

}  // namespace platform
