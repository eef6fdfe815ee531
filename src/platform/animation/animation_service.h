#pragma once
// The animation step of the frame (step 7): every enabled AnimationStateMachine, then every
// enabled ClipAnimation, in the order they were enabled, advances by the frame time, samples its
// bindings and fires its events. Registered by the first component that is enabled.

namespace platform {

void EnsureAnimationService();

}  // namespace platform
