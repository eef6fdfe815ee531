#pragma once
// The minified-animation family of the play framework: a container names a clip, a target and a
// time scale; its player samples the clip on the target once per polled frame.
//
// Player, per polled frame (skipped while paused): the sample time is the place in the current
// pass (backwards on the return passes of a PingPong clip); each curve in use sets its part of
// the pose (position, then scale, then rotation) to base + curve; then the frame time is added.
// Sampling comes first, so the first frame shows time 0 and a clip that does not loop ends
// showing the last sample taken before its time ran out. Lifetime: -1 for looping clips, else
// the seconds left of the clip's duration times the scale, as for every player. An aborted player puts the pose recorded at Hold back; one
// that ran out leaves the last sample. A player whose clip or target is gone releases.
//
// World scale is set as the local scale that gives it under the current parent (per axis; an
// axis whose parent scale is 0 keeps its authored value): the pose a detach, set and re-attach
// would give, without moving the target in the hierarchy.

#include <memory>

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/vector.h"
#include "play/animation_clip_minified.h"
#include "play/container.h"
#include "play/controller.h"
#include "play/player.h"

namespace Orvelle::Tools {

class AnimationMinifiedPlayer : public Player<platform::Ref<AnimationClipMinified>> {
  public:
    float scale = 1.0f;                           // the container's timeScale
    platform::Ref<platform::SceneObject> target;  // the animated object

    float Lifetime() const override;
    void Hold() override;

    float TotalDuration() const { return totalDuration; }
    float LoopProgress() const { return loopProgress; }
    bool Pong() const { return pong; }

  protected:
    void SetLifetime(float) override {}
    bool ReleaseCondition() override { return gone_ || lifetime <= 0.0f; }
    void Releasing() override;
    void Updating() override;
    void Pausing() override {}
    void Resuming() override {}

  private:
    // Sets the pose parts of `clip` that are in use to base + curve at `time`.
    void Sample(const AnimationClipMinified& clip, platform::Transform& pose, float time) const;

    float totalDuration = 0.0f;  // seconds of one pass: duration x scale
    float loopProgress = 0.0f;   // seconds into the current pass
    platform::Vector3 cachedPosition;
    platform::Vector3 cachedScale;
    platform::Vector3 cachedRotation;
    bool pong = false;   // the current pass runs backwards
    bool gone_ = false;  // the clip or the target went
};

class AnimationMinifiedContainer : public Container<AnimationMinifiedPlayer> {
  public:
    using Container::Container;

    platform::Ref<AnimationClipMinified> clip;
    platform::Ref<platform::SceneObject> target;
    float timeScale = 1.0f;  // multiplies the clip's duration: 2 plays twice as long

    // A held player of `clip` on this container's own `target` (`obj` is not used).
    std::shared_ptr<AnimationMinifiedPlayer> Play(platform::SceneObject& obj) override;
};

class AnimationMinifiedController : public Controller<AnimationMinifiedContainer, AnimationMinifiedPlayer> {
    GW_REFLECT_ACCESS;
};

}  // namespace Orvelle::Tools
