#pragma once
// Internal: moves components through their hooks when their object's state changes, and calls
// into game code for the engine.
//
// Every walk here survives what it calls: a hook may destroy, deactivate, activate or load
// anything, itself included. The rules that make that hold:
//   - a walk runs inside a `LifecycleWalk`, and no object's memory is freed, nor any component or
//     child erased from its list, until the outermost walk ends (destroyed objects only read as
//     destroyed until then);
//   - lists are walked by index with their length re-read, and every object is looked up again
//     through its handle after each call out;
//   - a destroyed object's whole subtree reads as destroyed before the first of its hooks runs,
//     so destroying any part of it again does nothing.

#include <exception>
#include <string_view>

#include "platform/core/component.h"

namespace platform {

class Component;
class SceneObject;

// Holds back the freeing of destroyed objects while it lives; the outermost one frees them.
class LifecycleWalk {
  public:
    LifecycleWalk();
    ~LifecycleWalk();
    LifecycleWalk(const LifecycleWalk&) = delete;
    LifecycleWalk& operator=(const LifecycleWalk&) = delete;
};

struct ComponentLifecycle {
    // Brings one component in line with its enabled flag and its object's activity: creation on
    // first activity, then enable or disable. Idempotent.
    static void Update(Component& component);
    // The same for every component of `object` and of its descendants: parents first when
    // becoming active, children first when becoming inactive. Deactivated objects' routines stop.
    static void UpdateTree(SceneObject& object);
    // Marks the subtree destroyed, then runs its disable and destroy hooks, children first.
    static void TearDown(SceneObject& object);
    static void TearDown(Component& component);
    // Marks several trees destroyed before any of their hooks run (a scene being unloaded).
    static void MarkDestroyed(SceneObject& object);
    // The hooks of a tree already marked destroyed (after MarkDestroyed).
    static void RunDestroyHooks(SceneObject& object);

    // Calls `call` (one hook of `component`); what it throws is logged (ReportGameCodeError) and
    // goes no further.
    template <class F>
    static void Guarded(const Component& component, std::string_view hook, F&& call) {
        try {
            call();
        } catch (...) {
            ReportGameCodeError(component, hook, std::current_exception());
        }
    }

  private:
    static void Retire(Component& component);
};

}  // namespace platform
