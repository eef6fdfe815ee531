/*
 * Simulates and emits particles and turns them into quads to draw. PlaySelf sizes the pool and
 * starts a cycle; the particle service then calls Simulate, which ages and moves what exists
 * before emitting along the cycle's time through EmitBetween and Spawn. WorldQuads reads the
 * surviving particles and changes none of them. The reflection tables at the end name the authored
 * fields and the ranges that the simulation relies on.
 */
#include "platform/particles/particle_system.h"

#include <algorithm>
#include <cmath>

#include "platform/authoring/reflect.h"
#include "platform/core/quaternion.h"
#include "platform/core/random.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"
#include "platform/particles/particle_service.h"

namespace platform {
namespace {

constexpr float kRadiansPerDegree = 3.14159265358979f / 180.0f;
// A frame longer than this many cycles of a looping system emits for these and skips the rest:
// the pool would be full long before.
constexpr int kMaxCyclesPerStep = 64;

// Calls `visit(ParticleSystem&)` for every live particle system below `object` (not its own),
// depth first, until it answers true; true when one did. Engine code only: nothing it calls
// changes the hierarchy.
template <class Visit>
bool AnyBelow(const SceneObject& object, Visit& visit) {
    for (size_t c = 0; c < object.ChildCount(); ++c) {
        const SceneObject& child = object.Child(c);
        // Skips the whole subtree, since the recursion comes after this.
        if (!child.IsLive()) continue;
        for (size_t i = 0; i < child.ComponentCount(); ++i) {
            Component& component = child.ComponentAt(i);
            if (!component.IsLive()) continue;
            if (auto* system = dynamic_cast<ParticleSystem*>(&component); system != nullptr && visit(*system))
                return true;
        }
        if (AnyBelow(child, visit)) return true;
    }
    return false;
}

float Draw(Random& random, const ParticleSystem::Range& range) { return random.Range(range.min, range.max); }

}  // namespace

template <class Act>
void ParticleSystem::ForEachSystem(bool withChildren, Act&& act) {
    act(*this);
    if (!withChildren) return;
    auto visit = [&act](ParticleSystem& system) {
        act(system);
        // Answering false keeps the walk going, so that every system below is reached.
        return false;
    };
    AnyBelow(GetSceneObject(), visit);
}

void ParticleSystem::Play(bool withChildren) {
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.PlaySelf(); });
}

void ParticleSystem::Pause(bool withChildren) {
    // Only the flag changes: time_, rateCarry_ and emitting_ stay, so the next Play goes on from
    // the same point.
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.paused_ = true; });
}

void ParticleSystem::StopEmitting(bool withChildren) {
    // Living particles play out their lifetimes, and IsAlive stays true until the last is gone.
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.emitting_ = false; });
}

void ParticleSystem::Clear(bool withChildren) {
    // Emission is not stopped, so a running system fills up again.
    ForEachSystem(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
    auto alive = [](const ParticleSystem& s) { return s.emitting_ || !s.particles_.empty(); };
    if (alive(*this)) return true;
    return withChildren && AnyBelow(GetSceneObject(), alive);
}

void ParticleSystem::PlaySelf() {
    // The one place the pool grows (to fields set since the last Play): frames never allocate.
    const size_t capacity = static_cast<size_t>(std::clamp(maxParticles, 0, kMaxParticlesLimit));
    // reserve does not shrink, so after maxParticles is lowered it is the limit in Spawn that
    // holds the count down. A raised maxParticles takes effect at the next Play.
    particles_.reserve(capacity);
    quads_.reserve(capacity);
    paused_ = false;
    // Playing a system that is still emitting resumes it without restarting the cycle.
    if (emitting_) return;
    emitting_ = true;
    // A finished system has time_ at its duration; without going back to 0 its bursts would not
    // fire again.
    time_ = 0.0;
    rateCarry_ = 0.0;
}

void ParticleSystem::OnEnable() {
    Drawable::OnEnable();
    Listed<ParticleSystem>::JoinInstanceList();
    EnsureParticleService();
    if (playOnEnable) PlaySelf();
}

void ParticleSystem::OnDisable() {
    Drawable::OnDisable();
    Listed<ParticleSystem>::LeaveInstanceList();
}

void ParticleSystem::Simulate(float deltaTime) {
    // Written as a negation so that a NaN step is refused along with zero and negative ones.
    if (paused_ || !(deltaTime > 0.0f)) return;
    Vector3 gravity{0.0f, -kGravity * gravityModifier, 0.0f};
    // Local particles live in the object's axes, so world-down has to be turned into them: for an
    // object rotated 90 degrees about z, gravity points along its local -x.
    if (simulationSpace == SimulationSpace::Local && gravityModifier != 0.0f)
        gravity = Quaternion::Inverse(GetTransform().Rotation()) * gravity;
    // Compacts in place: `kept` never passes `i`, so no unread particle is overwritten and the
    // survivors keep their order.
    size_t kept = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += deltaTime;
        if (p.age >= p.lifetime) continue;
        p.velocity += gravity * deltaTime;
        p.position += p.velocity * deltaTime;
        p.rotation += p.rotationSpeed * deltaTime;
        particles_[kept++] = p;
    }
    // Runs before emission, so expired particles free their places for new ones, which then start
    // at age 0 and first move in the next step.
    particles_.resize(kept);

    if (!emitting_) return;
    const double length = duration;
    if (!(length > 0.0)) {
        emitting_ = false;  // nothing to run: refused when authored, possible when set from code
        return;
    }
    double left = deltaTime;
    for (int cycle = 0; cycle < kMaxCyclesPerStep; ++cycle) {
        const double end = time_ + left;
        // Example for a looping system with duration 1, time_ 0.9 and a step of 0.3: the first
        // pass emits for 0.9 to 1.0 and leaves 0.2, the second emits for 0 to 0.2 and stops there.
        if (end < length) {
            EmitBetween(time_, end);
            time_ = end;
            return;
        }
        EmitBetween(time_, length);
        left = end - length;
        if (!looping) {
            time_ = length;
            emitting_ = false;
            return;
        }
        time_ = 0.0;
    }
    // Keeps the place in the cycle although the rest is not emitted: with duration 0.5 and a step
    // of 40.2 from time 0, 64 cycles use up 32 seconds, and the 8.2 left put time_ at about 0.2.
    time_ = std::fmod(left, length);
}

void ParticleSystem::EmitBetween(double from, double to) {
    for (const Burst& burst : bursts) {
        // The end is excluded, so a burst on the border of two steps fires in the later one only,
        // and a burst at 0 fires at the start of each cycle.
        if (burst.time >= from && burst.time < to) Spawn(burst.count);
    }
    // The carry lets low rates add up over frames: 10 per second in steps of 0.0625 gives 0.625,
    // then 1.25, which spawns one and keeps 0.25.
    rateCarry_ += static_cast<double>(rateOverTime) * (to - from);
    if (rateCarry_ >= 1.0) {
        const double whole = std::floor(rateCarry_);
        rateCarry_ -= whole;
        // Capped before the cast, because converting a double too large for int is undefined.
        Spawn(static_cast<int>(std::min(whole, static_cast<double>(kMaxParticlesLimit))));
    }
}

void ParticleSystem::Spawn(int count) {
    Random& random = SharedRandom();
    const Transform& transform = GetTransform();
    // Never past the pool made by Play, so that a frame does not allocate.
    const size_t limit = std::min(static_cast<size_t>(std::max(maxParticles, 0)), particles_.capacity());
    // Once the pool is full the rest of the count is dropped, not saved for later.
    for (int k = 0; k < count && particles_.size() < limit; ++k) {
        Particle p;
        p.lifetime = Draw(random, startLifetime);
        const float speed = Draw(random, startSpeed);
        p.size = Draw(random, startSize);
        p.rotation = Draw(random, startRotation);
        p.rotationSpeed = Draw(random, rotationSpeed);
        // A cone opens around local +y (90 degrees) and `angle` is its half-width: 30 gives
        // directions from 60 to 120 degrees.
        const float degrees =
            shape == Shape::Circle ? random.Range(0.0f, 360.0f) : 90.0f + random.Range(-angle, angle);
        const float distance = radius * random.Value();
        const Vector3 direction{std::cos(degrees * kRadiansPerDegree), std::sin(degrees * kRadiansPerDegree),
                                0.0f};
        // Offset and velocity share one direction, so a positive speed moves the particle straight
        // away from the centre.
        p.position = direction * distance;
        p.velocity = direction * speed;
        if (simulationSpace == SimulationSpace::World) {
            // World particles take the object's transform once, at birth, and do not follow it
            // afterwards.
            p.position = transform.TransformPoint(p.position);
            p.velocity = transform.TransformDirection(direction) * speed;
        }
        // Keeping zero lifetimes out also protects the division by p.lifetime in WorldQuads.
        if (p.lifetime > 0.0f) particles_.push_back(p);
    }
}

// The span points into quads_ and is valid only until the next call.
std::span<const WorldQuad> ParticleSystem::WorldQuads() {
    quads_.clear();
    const Sprite* image = sprite.Get();
    if (image == nullptr) return {};
    if (quads_.capacity() < particles_.size()) quads_.reserve(particles_.size());
    // `size` is the width and the height follows the image: 64 by 32 pixels gives 0.5. An image
    // without width counts as square.
    const float aspect =
        image->Width() > 0 ? static_cast<float>(image->Height()) / static_cast<float>(image->Width()) : 1.0f;
    const bool local = simulationSpace == SimulationSpace::Local;
    const Transform& transform = GetTransform();
    for (const Particle& p : particles_) {
        WorldQuad quad;
        // Local particles are placed anew at every call and so follow the object; their size and
        // rotation are not transformed.
        quad.center = local ? transform.TransformPoint(p.position) : p.position;
        quad.width = p.size;
        quad.height = p.size * aspect;
        quad.rotation = p.rotation;
        quad.color = startColor;
        // Simulate removes particles whose age reaches their lifetime, so the factor stays above
        // 0: age 0.5 of 2 gives 0.75 of the start colour's alpha.
        if (fadeOut) quad.color.a *= 1.0f - p.age / p.lifetime;
        quads_.push_back(quad);
    }
    return quads_;
}

}  // namespace platform

namespace {

using platform::ParticleSystem;

bool RangeAtLeastZero(const ParticleSystem::Range& range) { return range.min >= 0.0f && range.max >= 0.0f; }

}  // namespace

GW_REFLECT(platform::ParticleSystem::Range, "ParticleSystem.Range")
    .Field("min", &platform::ParticleSystem::Range::min)
    .Field("max", &platform::ParticleSystem::Range::max);

GW_REFLECT(platform::ParticleSystem::Burst, "ParticleSystem.Burst")
    .Field("time", &platform::ParticleSystem::Burst::time)
    .Field("count", &platform::ParticleSystem::Burst::count)
    .Check("time", "a time of 0 or more seconds",
           [](const platform::ParticleSystem::Burst& b) { return b.time >= 0.0f; })
    .Check("count", "a count from 0 to 10000", [](const platform::ParticleSystem::Burst& b) {
        return b.count >= 0 && b.count <= ParticleSystem::kMaxParticlesLimit;
    });

GW_REFLECT(platform::ParticleSystem, "ParticleSystem", platform::Component)
    .Field("duration", &ParticleSystem::duration)
    .Check("duration", "a number of seconds above 0",
           [](const ParticleSystem& s) { return s.duration > 0.0f; })
    .Field("looping", &ParticleSystem::looping)
    .Field("playOnEnable", &ParticleSystem::playOnEnable)
    .Field("maxParticles", &ParticleSystem::maxParticles)
    .Check("maxParticles", "a count from 0 to 10000",
           [](const ParticleSystem& s) {
               // The same bounds that PlaySelf clamps to, since values set from code do not have
               // to pass this check.
               return s.maxParticles >= 0 && s.maxParticles <= ParticleSystem::kMaxParticlesLimit;
           })
    .Field("rateOverTime", &ParticleSystem::rateOverTime)
    .Check("rateOverTime", "a rate from 0 to 100000 particles per second",
           [](const ParticleSystem& s) {
               return s.rateOverTime >= 0.0f && s.rateOverTime <= ParticleSystem::kMaxRate;
           })
    .Field("bursts", &ParticleSystem::bursts)
    .Check("bursts", "burst times below duration",
           [](const ParticleSystem& s) {
               // A burst at or after the duration would not fire, because EmitBetween leaves out
               // the end of the cycle.
               return std::all_of(s.bursts.begin(), s.bursts.end(),
                                  [&s](const ParticleSystem::Burst& b) { return b.time < s.duration; });
           })
    .Field("startLifetime", &ParticleSystem::startLifetime)
    .Check("startLifetime", "lifetimes of 0 or more seconds",
           [](const ParticleSystem& s) { return RangeAtLeastZero(s.startLifetime); })
    .Field("startSpeed", &ParticleSystem::startSpeed)
    .Field("startSize", &ParticleSystem::startSize)
    .Check("startSize", "sizes of 0 or more units",
           [](const ParticleSystem& s) { return RangeAtLeastZero(s.startSize); })
    .Field("startRotation", &ParticleSystem::startRotation)
    .Field("rotationSpeed", &ParticleSystem::rotationSpeed)
    .Field("startColor", &ParticleSystem::startColor)
    .Field("fadeOut", &ParticleSystem::fadeOut)
    .Field("gravityModifier", &ParticleSystem::gravityModifier)
    .Field("shape", &ParticleSystem::shape)
    .Check("shape", "a shape from 0 (Circle) to 1 (Cone)",
           [](const ParticleSystem& s) {
               // Authored data may hold a number without an enumerator; Spawn would treat anything
               // but Circle as a cone.
               const int shape = static_cast<int>(s.shape);
               return shape >= 0 && shape <= 1;
           })
    .Field("angle", &ParticleSystem::angle)
    .Check("angle", "an angle from 0 to 180 degrees",
           [](const ParticleSystem& s) { return s.angle >= 0.0f && s.angle <= 180.0f; })
    .Field("radius", &ParticleSystem::radius)
    .Check("radius", "a radius of 0 or more units", [](const ParticleSystem& s) { return s.radius >= 0.0f; })
    .Field("simulationSpace", &ParticleSystem::simulationSpace)
    .Check("simulationSpace", "a space from 0 (Local) to 1 (World)",
           [](const ParticleSystem& s) {
               // Spawn tests for World and WorldQuads for Local, so a third value would be
               // transformed by neither.
               const int space = static_cast<int>(s.simulationSpace);
               return space >= 0 && space <= 1;
           })
    .Field("sprite", &ParticleSystem::sprite)
    .Field("sortingLayer", &ParticleSystem::sortingLayer)
    .Field("sortingOrder", &ParticleSystem::sortingOrder);
