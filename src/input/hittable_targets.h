#pragma once
// `HittableTargets`: the places of the scene a tap reaches, for the keyboard's focus ring: the
// enabled colliders that the input loop's hit passes would test (its range; trigger colliders
// only when it touches them), on objects with a touchable (or, when it bubbles, with one on a
// parent), seen on screen through the main camera. Their screen rectangle is the collider's world
// box as the camera shows it, cut to the camera's view. No input loop, no camera: no targets.
//
// The game may set `skip` to leave out places it knows cannot be tapped now; it gets the
// collider's object, and runs inside the ring's walk, so it may only read.

#include <functional>
#include <vector>

#include "platform/core/scene_object.h"
#include "platform/ui/focus_target_source.h"

namespace Orvelle::Tools {

class HittableTargets final : public platform::FocusTargetSource {
  public:
    std::function<bool(const platform::SceneObject&)> skip;

    void Collect(std::vector<platform::Ref<platform::Component>>& candidates) override;
    bool Locate(const platform::Component& candidate, platform::PixelRect& where) const override;
};

}  // namespace Orvelle::Tools
