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
//
// Any hook may destroy, deactivate, activate or load anything, itself and its own object included;
// the engine's walks survive it (engine.h). A hook that throws is logged with the class and the
// object path, and the walk goes on with the next component.
//
// Per-frame cost. OnFrame and OnAfterFrame are private here, so an override can never call this
// class's empty version: when the engine's call lands in it, the component does not override that
// hook, and the engine drops it from that hook's list for good. A component that overrides
// neither costs nothing per frame after its first one.

#include <cstdint>
#include <exception>
#include <string_view>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Component;
class SceneObject;
class Transform;

void ReportGameCodeError(const Component& component, std::string_view hook, std::exception_ptr error);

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
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnQuit() {}

    // False for components that take no hooks and have no enabled flag (the transform).
    virtual bool TakesHooks() const { return true; }

  private:
    friend class SceneObject;
    friend class Engine;
    friend struct ComponentLifecycle;
    friend void ReportGameCodeError(const Component&, std::string_view, std::exception_ptr);

    // Overridden (the access there may be anything); reaching these means "not overridden".
    virtual void OnFrame() { inheritsOnFrame_ = true; }
    virtual void OnAfterFrame() { inheritsOnAfterFrame_ = true; }

    static constexpr uint32_t kNoEntry = UINT32_MAX;

    SceneObject* owner_ = nullptr;    // set once, by the owning scene object, which outlives us
    uint32_t frameEntry_ = kNoEntry;  // index in the engine's OnFrame list
    uint32_t afterEntry_ = kNoEntry;  // index in the engine's OnAfterFrame list
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledActive_ = false;  // OnEnable ran and OnDisable has not since
    bool retired_ = false;        // its disable and destroy hooks have run
    bool inheritsOnFrame_ = false;
    bool inheritsOnAfterFrame_ = false;
};

// Logs what game code threw while the engine or an engine area called `hook` (a hook's or
// handler's name) of `component`: one error line with the hook, the component's class
// (ClassName), its object's path and the exception's message. Used wherever the engine calls into
// game code and the frame must go on.
void ReportGameCodeError(const Component& component, std::string_view hook, std::exception_ptr error);

}  // namespace platform

// Component and SceneObject use each other; either header gives both.
#include "platform/core/scene_object.h"
