#pragma once
// The engine: the world's clock, scenes, routines and input, and the frame loop.
//
// One frame, in this order (everything else relies on it; services are frame_service.h):
//   1. the outside world: services of step OutsideWorld (window and input backends fill this
//      frame's touches, mouse buttons and keys; web transfers progress);
//   2. UI events: services of step UiEvents;
//   3. OnFirstFrame of components enabled since the last frame;
//   4. OnFrame of every enabled, active component, in creation order;
//   5. routines waiting one frame, seconds, or a condition resume, in start order;
//   6. finished asynchronous scene loads activate;
//   7. animation: services of step Animation;
//   8. OnAfterFrame, in creation order;
//   9. audio: services of step Audio;
//  10. drawing: services of step Drawing;
//  11. routines waiting for the end of the frame resume, in start order;
//  12. deferred destroys run;
//  13. the game clock advances by the frame time.
// Objects created during a step take part from the next frame on (their first-frame hook runs at
// step 3 of the next frame).
//
// Game code may do anything at any step: destroy, deactivate, activate or load anything, itself
// included. No walk of the engine breaks, skips or repeats a component for it (see
// component_lifecycle.h for the rules). A call into game code that throws (every hook, OnQuit
// included) is logged with the hook, the class and the object path, and the frame goes on.
//
// Per-frame lists. Steps 4 and 8 walk dense lists of {handle, runs-now flag}, one per hook, in
// creation order; a component leaves a list once the engine finds it does not override that hook
// (component.h), so components without per-frame hooks cost nothing.

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/core/frame_service.h"
#include "platform/core/game_clock.h"
#include "platform/core/ref.h"
#include "platform/core/routine_scheduler.h"
#include "platform/core/scene_manager.h"

namespace platform {

class Component;
class Object;

class Engine {
  public:
    static Engine& Get();

    GameClock& Clock() { return clock_; }
    RoutineScheduler& Routines() { return routines_; }
    SceneManager& Scenes() { return scenes_; }

    // One frame, as listed above.
    void RunFrame();
    void RunFrames(int count) {
        for (int i = 0; i < count; ++i)
            RunFrame();
    }

    // Marks an object to be destroyed at step 12 of this frame (a scene object with its subtree).
    void Destroy(Object* object);
    // Destroys at once: the object and its subtree read as destroyed from the start, then their
    // disable and destroy hooks run, children first. The memory, and the object's place in its
    // parent's children or its object's components, go at once when no engine walk is running,
    // otherwise when the outermost one ends (within the frame: after step 12). Destroying an
    // object that is already being destroyed does nothing.
    void DestroyImmediate(Object* object);

    // Sends OnQuit to every component (once) and marks the app as quitting; the app's loop ends.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }
    // While Reset runs and from Quit until the next Reset: single-instance types make no new
    // instance then (runtime/mono_singleton.h and the others).
    bool IsShuttingDown() const { return resetting_ || quitRequested_; }

    // Destroys every scene and object, stops every routine, resets the clock, input and class-wide
    // state registered with AddResetHook. Tests start from here; the app calls it once at start.
    void Reset();
    // Class-wide state (single-instance claims, caches) that a reset must clear.
    void AddResetHook(std::function<void()> hook) { resetHooks_.push_back(std::move(hook)); }

    // Registers `service` (not owned) to run at `step`, after those registered before it. A
    // service registered again moves to the end of its step. An UntilReset service must be
    // removed, or the world reset, before it is destroyed.
    void AddService(FrameStep step, FrameService& service,
                    ServiceLifetime lifetime = ServiceLifetime::UntilReset);
    void RemoveService(FrameService& service);

    // Every component created so far, in creation order; destroyed ones read as missing.
    const std::vector<Ref<Component>>& CreatedComponents() const { return components_; }

    // Internal: the component lifecycle keeps these lists.
    void RegisterComponent(Component& component);
    void QueueFirstFrame(Component& component);
    // The runs-now flags of the component's per-frame entries follow its state.
    void SyncFrameHooks(Component& component);
    // Internal (LifecycleWalk): while a walk runs, destroyed objects stay in memory and in place.
    void BeginWalk() { ++walkDepth_; }
    void EndWalk();

  private:
    Engine();

    // One entry of a per-frame list. `runs` is the component's started, enabled-and-active state,
    // kept here so that the walk tests it without touching the component. It goes false before a
    // component's destroy hooks and so long before its memory goes: while it is true, `object`
    // is the live component itself and needs no lookup. `overrides` is set once a call returned
    // without landing in Component's own version.
    struct HookEntry {
        Component* object = nullptr;
        Ref<Component> handle;
        bool runs = false;
        bool overrides = false;
    };
    template <auto Hook, auto Inherits, auto Entry>
    void RunHookList(std::vector<HookEntry>& list, std::string_view name);
    void CompactHookList(std::vector<HookEntry>& list, uint32_t Component::*entry);
    // Frees what was destroyed while walks ran (objects, unloaded scenes).
    void ReleaseDestroyed();

    GameClock clock_;
    RoutineScheduler routines_{clock_};
    SceneManager scenes_;
    struct ServiceEntry {
        FrameStep step;
        FrameService* service;
        ServiceLifetime lifetime;
    };
    void RunServices(FrameStep step);

    std::vector<ServiceEntry> services_;  // registration order; removal leaves a null entry
    bool servicesHaveGaps_ = false;

    std::vector<Ref<Component>> components_;  // every created component, creation order (OnQuit)
    std::vector<HookEntry> frameHooks_;       // OnFrame, creation order
    std::vector<HookEntry> afterHooks_;       // OnAfterFrame, creation order
    std::vector<Ref<Component>> firstFrame_;  // enabled since the last step 3
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<ObjectId> released_;  // destroyed during a walk; freed when the last walk ends
    std::vector<std::function<void()>> resetHooks_;
    int walkDepth_ = 0;
    bool componentsHaveGaps_ = false;
    bool hookListsHaveGaps_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
    bool resetting_ = false;
};

// Shorthands for the engine's world.
inline void Destroy(Object* object) { Engine::Get().Destroy(object); }
inline void DestroyImmediate(Object* object) { Engine::Get().DestroyImmediate(object); }

}  // namespace platform

// FindObjectOfType and FindObjectsOfType, for the callers that found them here.
#include "platform/core/find_objects.h"
