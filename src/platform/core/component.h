#pragma once
// `Component`: a behaviour attached to a scene object.
//
// Lifecycle hooks, in the order they run (all on the main thread):
//   OnCreate      once, when the component first sits on an object that is active in the
//                 hierarchy of a scene: at once when added to such an object, otherwise when the
//                 object becomes active. Template instances get it at instantiation, parent first.
//   OnEnable      each time the component becomes enabled while its object is active in the
//                 hierarchy (right after OnCreate the first time).
//   OnFirstFrame  once, at the start of the first frame after the component was first enabled,
//                 before its first OnFrame.
//   OnFrame       every frame while enabled and active, in creation order.
//   OnAfterFrame  every frame after the routine pass and scene activation, in creation order.
//   OnDisable     when it stops being enabled and active (disabled, object deactivated, destroyed).
//   OnDestroy     once, when it or its object is destroyed, after OnDisable; only if OnCreate ran.
//   OnQuit        when the application quits, before anything is destroyed.
// Routines started on a component stop when it, or its object, is destroyed or deactivated.

#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class SceneObject;
class Transform;

class Component : public Object {
  public:
    ~Component() override;

    SceneObject& GetSceneObject() const { return *owner_; }
    Transform& GetTransform() const;

    // The component's own enabled flag. Components without one (a transform) ignore it.
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and its object active in the hierarchy of a scene.
    bool IsActiveAndEnabled() const;

    template <class T>
    T* GetComponent() const;

    RoutineHandle StartRoutine(Routine routine);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    bool HasCreated() const { return created_; }
    bool HasStarted() const { return started_; }

  protected:
    Component() = default;

    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnFirstFrame() {}
    virtual void OnFrame() {}
    virtual void OnAfterFrame() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

    // False for components that take no hooks and have no enabled flag (the transform).
    virtual bool TakesHooks() const { return true; }

  private:
    friend class SceneObject;
    friend class Engine;
    friend struct ComponentLifecycle;
    friend struct EngineAccess;

    SceneObject* owner_ = nullptr;  // set once, by the owning scene object, which outlives us
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledActive_ = false;  // OnEnable ran and OnDisable has not since
};

}  // namespace platform

// Component and SceneObject use each other; either header gives both.
#include "platform/core/scene_object.h"
