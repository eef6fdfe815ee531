#pragma once
// The particles' share of the animation step (step 7 of the frame): every enabled ParticleSystem
// on an active object, in the order they were enabled, advances by the frame time. Registered by
// the first system that is enabled, after the animators registered before it.

namespace platform {

void EnsureParticleService();

// One pass now, by `deltaTime` seconds: what the step does (benchmarks time it on its own).
void AdvanceParticleSystems(float deltaTime);

}  // namespace platform
