#pragma once
// Internal: moves components through their hooks when their object's state changes.

namespace platform {

class Component;
class SceneObject;

struct ComponentLifecycle {
    // Brings one component in line with its enabled flag and its object's activity: creation on
    // first activity, then enable or disable. Idempotent.
    static void Update(Component& component);
    // The same for every component of `object` and of its descendants: parents first when
    // becoming active, children first when becoming inactive. Deactivated objects' routines stop.
    static void UpdateTree(SceneObject& object);
    // Disable and destroy hooks for the subtree, children first; marks everything destroyed.
    static void TearDown(SceneObject& object);
    static void TearDown(Component& component);
};

}  // namespace platform
