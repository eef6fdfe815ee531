#pragma once
// `ParticleSystem`: emits particles from its object and draws each as a quad of its sprite, in
// the world's one sort with sprites and meshes (drawable.h).
//
// Emission. Played, the system runs cycles of `duration` seconds (one, or one after another while
// `looping`). Each burst puts `count` particles out when the cycle's clock passes its `time`,
// and `rateOverTime` puts particles out evenly, its fractions carried from frame to frame and
// from cycle to cycle. A frame covers the clock from where it stood to where it stands after the
// frame's time, end excluded, so a burst fires once however the frames fall. New particles start
// at age 0 where the shape puts them; they first move in the frame after their birth.
//
// Particles. Each draws its lifetime, speed, size, rotation and turning speed from its ranges, in
// that order, and its direction from the shape: `Circle` all round the object's x-y plane,
// `Cone` within `angle` degrees either side of the object's up axis; it starts up to `radius`
// units out along that direction. Every frame it ages, falls by `gravityModifier` times the
// world's gravity (0: no gravity), moves, turns, and dies once its age reaches its lifetime. In
// `Local` space particles live in the object's space and move with it; in `World` space they are
// left where they were put. Draws use the shared random generator (random.h), so a seeded run
// repeats. With `fadeOut` a particle's opacity falls from `startColor`'s to 0 over its life.
// A quad is `size` world units wide (high by the sprite's proportions), upright in the world's
// x-y plane.
//
// Pool. At most `maxParticles` particles live at once; emissions past that are dropped. Every
// Play sizes the pool to `maxParticles` as it stands then (a larger value set later counts from
// the next Play), so a playing system allocates nothing per frame.
//
// Control. Play, Pause, StopEmitting and Clear act on the system and, unless told otherwise, on
// every particle system below its object (active or not):
//   Play          from time 0 when it does not emit; a paused system that emits goes on where
//                 it stood; one that emits and runs is left alone.
//   Pause         nothing ages, moves or emits until the next Play.
//   StopEmitting  no new particles; those in the air finish their lives.
//   Clear         every particle goes at once; emission carries on as it was.
// Once a system that does not loop ends its last cycle it stops emitting by itself.
//
// The animation step of the frame advances every enabled system (particle_service.h). A disabled
// system, or one on an inactive object, keeps its state and particles, frozen, and is not drawn.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/instance_list.h"
#include "platform/core/ref.h"
#include "platform/core/vector.h"
#include "platform/render/color.h"
#include "platform/render/drawable.h"
#include "platform/render/sprite.h"

namespace platform {

// One particle, in the system's simulation space.
struct Particle {
    Vector3 position;
    Vector3 velocity;            // units per second
    float age = 0.0f;            // seconds since its birth
    float lifetime = 0.0f;       // seconds it lives
    float size = 0.0f;           // width in world units
    float rotation = 0.0f;       // degrees, counter-clockwise
    float rotationSpeed = 0.0f;  // degrees per second
};

class ParticleSystem final : public Drawable, public Listed<ParticleSystem> {
  public:
    // The instance list the systems are walked through (not Drawable's).
    using ListedKind = ParticleSystem;

    // Each new particle draws a value uniformly between `min` and `max` (equal: a constant).
    struct Range {
        float min = 1.0f;
        float max = 1.0f;
    };
    struct Burst {
        float time = 0.0f;  // seconds into the cycle
        int count = 10;
    };
    enum class Shape { Circle = 0, Cone = 1 };
    enum class SimulationSpace { Local = 0, World = 1 };

    // What authoring may ask for at most.
    static constexpr int kMaxParticlesLimit = 10000;
    static constexpr float kMaxRate = 100000.0f;
    // The world's gravity, in units per second squared, down the world's y axis.
    static constexpr float kGravity = 9.81f;

    ParticleSystem() : Drawable(Kind::Quads) {}

    // Authored settings (see the top of this file).
    float duration = 1.0f;  // seconds of one cycle, above 0
    bool looping = false;
    bool playOnEnable = true;  // played (without its children) each time it is enabled
    int maxParticles = 100;
    float rateOverTime = 10.0f;  // particles per second
    std::vector<Burst> bursts;
    Range startLifetime{1.0f, 1.0f};  // seconds, 0 or more
    Range startSpeed{1.0f, 1.0f};     // units per second
    Range startSize{0.5f, 0.5f};      // world units, 0 or more
    Range startRotation{0.0f, 0.0f};  // degrees
    Range rotationSpeed{0.0f, 0.0f};  // degrees per second
    Color startColor;
    bool fadeOut = false;
    float gravityModifier = 0.0f;
    Shape shape = Shape::Circle;
    float angle = 30.0f;  // Cone: degrees either side of the up axis, 0 to 180
    float radius = 0.0f;  // units, 0 or more
    SimulationSpace simulationSpace = SimulationSpace::Local;
    Ref<Sprite> sprite;

    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void StopEmitting(bool withChildren = true);
    void Clear(bool withChildren = true);

    // Emitting and not paused.
    bool IsPlaying() const { return emitting_ && !paused_; }
    bool IsPaused() const { return paused_; }
    bool IsEmitting() const { return emitting_; }
    // Emitting (paused or not) or with particles in the air, itself or, with children, any
    // particle system below it.
    bool IsAlive(bool withChildren = true) const;

    // Seconds into the current cycle.
    float Time() const { return static_cast<float>(time_); }
    size_t ParticleCount() const { return particles_.size(); }
    // The living particles, oldest first; valid until the system next changes.
    std::span<const Particle> Particles() const { return particles_; }

    // The animation step: `deltaTime` seconds pass (nothing while paused).
    void Simulate(float deltaTime);

    const Sprite* QuadSprite() const override { return sprite.Get(); }
    std::span<const WorldQuad> WorldQuads() override;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    template <class Act>
    void ForEachSystem(bool withChildren, Act&& act);
    void PlaySelf();
    // Emits what the cycle's clock from `from` to `to` (seconds, `to` excluded) calls for.
    void EmitBetween(double from, double to);
    void Spawn(int count);

    std::vector<Particle> particles_;
    std::vector<WorldQuad> quads_;
    double time_ = 0.0;       // seconds into the current cycle
    double rateCarry_ = 0.0;  // the fraction of a particle the rate has owed since the last one
    bool emitting_ = false;
    bool paused_ = false;
};

}  // namespace platform
