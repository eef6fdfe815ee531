#pragma once
// `FollowTarget`: while the screen is touched, the objects of `isFollowing` lean from their
// parents toward a point (the `target`'s position, or the finger at this object's depth), at most
// `limit` away, and the objects of `toActivate` are shown. Eyes that follow the finger, a glow
// under it.
//
// Following lasts at least `minFollowTime` seconds after it starts, and a new touch within that
// time starts the minimum over; once the touch has ended and the time has passed, the indicator
// objects are hidden again. The work is a pollable action of the routine host, held while the
// component is enabled. Showing and hiding the indicators runs their hooks, which may destroy
// anything, this component included: the step re-checks itself after each.
//
// A point or a gain that is not a finite number moves nothing; a negative `limit` counts as 0.

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/transform.h"

namespace Orvelle::Gloamward {

class FollowTarget : public platform::Component {
  public:
    // Authored settings.
    float follow = 1.0f;  // gain on the offset toward the target point
    float limit = 0.15f;  // largest offset of a following object from its parent, scene units
    platform::Ref<platform::Transform> target;                     // none: the touch point
    std::vector<platform::Ref<platform::SceneObject>> toActivate;  // shown while following
    std::vector<platform::Ref<platform::SceneObject>> isFollowing;
    float minFollowTime = 0.5f;  // seconds

    bool init = false;      // set on creation and on enable
    float time = -1.0f;     // seconds since following started; -1 while idle
    bool released = false;  // the touch ended during the current following

    // One frame of following (the pollable action); always true while the component lives.
    bool Compute();

  protected:
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    // Shows or hides every present indicator; false once this component is gone.
    bool SetIndicators(bool active);
    // The point to lean toward, in world space; false when there is none (no camera).
    bool TargetPoint(platform::Vector3& point) const;
    void Lean(platform::Vector3 point);
};

}  // namespace Orvelle::Gloamward
