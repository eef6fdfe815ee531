/*
 * Runs the touch-led lean as a small state machine held in `time`, where -1 means idle. OnEnable
 * hands Compute to the routine host; OnDisable takes it back, returns to idle and hides the
 * indicators. Each Compute finds the point, decides from the touch whether following starts,
 * continues or ends, and then lets Lean place the objects.
 */
#include "game/follow_target.h"

#include <cmath>

#include "input/touch_event_manager.h"
#include "platform/authoring/reflect.h"
#include "platform/core/component_lifecycle.h"
#include "platform/core/engine.h"
#include "platform/render/camera.h"
#include "runtime/coroutine_holder.h"

namespace Orvelle::Gloamward {
namespace {

using Tools::CoroutineHolder;

CoroutineHolder::Poolable ComputeAction(FollowTarget* self) {
    return CoroutineHolder::Poolable::Bind<&FollowTarget::Compute>(self);
}

bool Finite(platform::Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void FollowTarget::OnCreate() { init = true; }

void FollowTarget::OnEnable() {
    init = true;
    CoroutineHolder::HoldPoolable(ComputeAction(this));
}

void FollowTarget::OnDisable() {
    CoroutineHolder::ReleasePoolable(ComputeAction(this));
    // Back to idle, so that following after a later enable starts afresh and shows the indicators
    // again.
    time = -1.0f;
    SetIndicators(false);
}

bool FollowTarget::SetIndicators(bool active) {
    const platform::LifecycleWalk walk;  // what the hooks destroy, this component too, stays in memory
    const platform::Ref<FollowTarget> self(this);
    // Hiding on the way out (OnDisable of a destroyed component) goes through the whole list;
    // otherwise the walk ends with the component.
    const bool live = !self.IsNull();
    for (size_t i = 0; i < toActivate.size(); ++i) {
        // The handle is copied and the list walked by index because the hooks run by SetActive may
        // change `toActivate`.
        const platform::Ref<platform::SceneObject> entry = toActivate[i];
        if (platform::SceneObject* object = entry.Get()) object->SetActive(active);
        if (live && self.IsNull()) return false;
    }
    return live;
}

bool FollowTarget::TargetPoint(platform::Vector3& point) const {
    if (const platform::Transform* followed = target.Get()) {
        point = followed->Position();
        return true;
    }
    const platform::Camera* camera = platform::Camera::Main();
    if (camera == nullptr) return false;
    const platform::Vector3 screen = Tools::TouchEventManager::GetInputPosition(0);
    const platform::Ray ray = camera->ScreenPointToRay(screen.xy());
    // The distance along the ray is the gap in z between its origin and this object: -10 and 0
    // give 10.
    point = ray.GetPoint(std::abs(GetTransform().Position().z - ray.origin.z));
    return true;
}

bool FollowTarget::Compute() {
    platform::Vector3 point;
    const bool hasPoint = TargetPoint(point);
    const Tools::TouchEventManager* manager = Tools::TouchEventManager::Instance();
    const bool touched = manager != nullptr && manager->IsInputDragOrStay();

    if (!touched) {
        if (time == -1.0f) return true;
        // Without a touch, following goes on until the minimum has passed: with 0.5, a `time` of
        // 0.48 continues and 0.51 ends it. The objects are not moved back here.
        if (time > minFollowTime) {
            time = -1.0f;
            SetIndicators(false);
            return true;
        }
    }
    if (time == -1.0f) {
        released = false;
        time = 0.0f;
        // False means that a hook destroyed this component, so no member may be used after it.
        if (!SetIndicators(true)) return false;
    }
    if (!touched) {
        released = true;
    } else if (released) {
        // A touch that returns in time restarts the minimum: lifted at 0.3 and back at 0.4, `time`
        // drops to 0.
        released = false;
        time = 0.0f;
    }
    time += platform::Engine::Get().Clock().FrameTime();
    if (hasPoint) Lean(point);
    return true;
}

void FollowTarget::Lean(platform::Vector3 point) {
    // An infinite or NaN `limit` also counts as 0, which puts the objects on their parents.
    const float reach = std::isfinite(limit) && limit > 0.0f ? limit : 0.0f;
    for (size_t i = 0; i < isFollowing.size(); ++i) {
        platform::SceneObject* object = isFollowing[i].Get();
        if (object == nullptr) continue;
        platform::Transform& moved = object->GetTransform();
        const platform::Transform* parent = moved.Parent();
        const platform::Vector3 origin = parent != nullptr ? parent->Position() : platform::Vector3{};
        // The object's own z replaces the point's, so only x and y lean toward it.
        platform::Vector3 offset =
            (platform::Vector3{point.x, point.y, moved.Position().z} - origin) * follow;
        if (!Finite(offset)) continue;
        const float length = offset.Length();
        // Shortens the offset but keeps its direction: (0.3, 0.4, 0) has length 0.5, and a reach
        // of 0.15 scales it by 0.3 to (0.09, 0.12, 0).
        if (length > reach) offset = offset * (reach / length);
        moved.SetPosition(origin + offset);
    }
}

}  // namespace Orvelle::Gloamward

GW_REFLECT(Orvelle::Gloamward::FollowTarget, "Orvelle.Gloamward.FollowTarget", platform::Component)
    .Field("follow", &Orvelle::Gloamward::FollowTarget::follow)
    .Field("limit", &Orvelle::Gloamward::FollowTarget::limit)
    .Field("target", &Orvelle::Gloamward::FollowTarget::target)
    .Field("toActivate", &Orvelle::Gloamward::FollowTarget::toActivate)
    .Field("isFollowing", &Orvelle::Gloamward::FollowTarget::isFollowing)
    .Field("minFollowTime", &Orvelle::Gloamward::FollowTarget::minFollowTime);
