/*
 * Supplies focus targets in two steps. Collect lists the enabled colliders of the dimensions the
 * touch manager tests, without judging them. Locate then takes one candidate at a time, filters it
 * by the manager's trigger and bubbling settings and by `skip`, and projects its world box to a
 * screen rectangle. Nothing is cached between the two, so each Locate call answers for the scene
 * as it is at that moment.
 */
#include "input/hittable_targets.h"

#include <algorithm>

#include "input/touch_event_manager.h"
#include "input/touchable.h"
#include "platform/core/instance_list.h"
#include "platform/physics/collider_2d.h"
#include "platform/physics/collider_3d.h"
#include "platform/render/camera.h"

namespace Orvelle::Tools {
namespace {

using platform::Aabb;
using platform::Component;
using platform::PixelRect;
using platform::SceneObject;

template <class Kind>
void CollectListed(std::vector<platform::Ref<Component>>& candidates) {
    platform::InstanceList<Kind>::Enabled().ForEach(
        [&](Kind& collider) { candidates.emplace_back(&collider); });
}

// Asks only for a live component of the right type; the touchable's own Enabled is not consulted.
bool HasTouchable(const SceneObject& object) {
    for (size_t i = 0; i < object.ComponentCount(); ++i) {
        Component& component = object.ComponentAt(i);
        if (component.IsLive() && dynamic_cast<ITouchable*>(&component) != nullptr) return true;
    }
    return false;
}

bool Touchable(const SceneObject& object, bool bubble) {
    // Without bubbling the step yields null, so only the object itself is looked at.
    for (const SceneObject* at = &object; at != nullptr; at = bubble ? at->Parent() : nullptr) {
        if (HasTouchable(*at)) return true;
    }
    return false;
}

// The box's screen rectangle cut to the camera's view; false when no part of it is in front.
bool OnScreen(const platform::Camera& camera, const Aabb& box, PixelRect& where) {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool any = false;
    // The three bits of `corner` choose max or min for x, y and z: corner 5 (binary 101) is max x,
    // min y, max z.
    for (int corner = 0; corner < 8; ++corner) {
        const platform::Vector3 world{corner & 1 ? box.max.x : box.min.x, corner & 2 ? box.max.y : box.min.y,
                                      corner & 4 ? box.max.z : box.min.z};
        const platform::Vector3 screen = camera.WorldToScreenPoint(world);
        // Written as a negation so that a depth that is not a number is refused as well.
        if (!(screen.z > 0.0f)) return false;  // partly behind the camera: not where a tap goes
        left = any ? std::min(left, screen.x) : screen.x;
        right = any ? std::max(right, screen.x) : screen.x;
        top = any ? std::min(top, screen.y) : screen.y;
        bottom = any ? std::max(bottom, screen.y) : screen.y;
        any = true;
    }
    const PixelRect view = camera.PixelViewport();
    // Cuts each edge to the view: a box from 700 to 900 in a view 800 wide starting at 0 keeps 700
    // to 800, a width of 100.
    left = std::max(left, view.x);
    top = std::max(top, view.y);
    right = std::min(right, view.x + view.width);
    bottom = std::min(bottom, view.y + view.height);
    // A box outside the view, or only touching its edge, has no area left; `where` is then not
    // written.
    if (!(right > left && bottom > top)) return false;
    where = {left, top, right - left, bottom - top};
    return true;
}

}  // namespace

void HittableTargets::Collect(std::vector<platform::Ref<Component>>& candidates) {
    const TouchEventManager* manager = TouchEventManager::Instance();
    if (manager == nullptr) return;
    // The range is a set of bits, so a manager that tests both dimensions lists the 2D colliders
    // and then the 3D ones. An object with two colliders gives two candidates.
    const auto range = static_cast<int32_t>(manager->range);
    if (range & static_cast<int32_t>(TouchEventManager::TouchRange::Dimension_2))
        CollectListed<platform::Collider2D>(candidates);
    if (range & static_cast<int32_t>(TouchEventManager::TouchRange::Dimension_3))
        CollectListed<platform::Collider3D>(candidates);
}

bool HittableTargets::Locate(const Component& candidate, PixelRect& where) const {
    const TouchEventManager* manager = TouchEventManager::Instance();
    const platform::Camera* camera = platform::Camera::Main();
    // The enabled state is tested again because it may have changed since Collect.
    if (manager == nullptr || camera == nullptr || !candidate.IsActiveAndEnabled()) return false;
    Aabb box;
    if (const auto* flat = dynamic_cast<const platform::Collider2D*>(&candidate)) {
        if (flat->isTrigger && !manager->triggerTouchable) return false;
        if (!flat->WorldBounds(box)) return false;
    } else if (const auto* solid = dynamic_cast<const platform::Collider3D*>(&candidate)) {
        if (solid->isTrigger && !manager->triggerTouchable) return false;
        if (!solid->WorldBounds(box)) return false;
    } else {
        return false;
    }
    const SceneObject& object = candidate.GetSceneObject();
    if (!Touchable(object, manager->bubbleTouch)) return false;
    // Calling an empty std::function throws, hence the first test. `skip` sees only objects that
    // passed the touchable check.
    if (skip && skip(object)) return false;
    return OnScreen(*camera, box, where);
}

}  // namespace Orvelle::Tools
