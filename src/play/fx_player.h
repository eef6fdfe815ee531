#pragma once
// `FxPlayer`: the player (play/player.h) of one pooled effect copy, made by PooledFxManager: the
// particle systems of the copy, root first.
//
// Hold places every system at the world position to play at (`offsetPosition`) and, when it
// follows an object, turns that into the offset from the object and gives the systems the
// object's rotation as `mode` asks; it then clears and plays every system, children included.
// Lifetime: the longest duration of its systems, running down on the game clock; -1 when any of
// them loops. Each polled frame (not while paused) the systems follow the object, while it lives.
// Releasing stops the systems emitting, children included; the particles in the air finish their
// lives, unless the player was paused: those are cleared first. Its release callbacks give the
// systems back to the pool named `fxId`.
//
// Systems destroyed meanwhile (with the pool's object, say) are skipped; a followed object that is
// destroyed is no longer followed, and the effect runs on where it stands.

#include <string>
#include <vector>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "platform/particles/particle_system.h"
#include "play/player.h"

namespace Orvelle::Tools {

class FxPlayer final : public Player<std::vector<platform::Ref<platform::ParticleSystem>>> {
  public:
    // Bit flags: whether and how an effect follows an object.
    enum class FollowMode { None = 0, Position = 1, Rotation = 2, All = 3 };
    static constexpr bool Has(FollowMode mode, FollowMode bit) {
        return (static_cast<int>(mode) & static_cast<int>(bit)) != 0;
    }

    std::string fxId;                               // the template's name: the pool the systems go back to
    platform::Ref<platform::SceneObject> toFollow;  // the object followed, or none
    FollowMode mode = FollowMode::None;
    // First the world position to play at; once held and following by position, the offset from
    // the followed object.
    platform::Vector3 offsetPosition;

    float Lifetime() const override { return loop ? -1.0f : lifetime; }
    void Hold() override;

  protected:
    void SetLifetime(float) override {}  // the systems decide
    bool ReleaseCondition() override { return lifetime <= 0.0f; }
    void Releasing() override;
    void Updating() override;
    void Pausing() override;
    void Resuming() override;

  private:
    bool loop = false;  // at least one system loops
};

}  // namespace Orvelle::Tools
