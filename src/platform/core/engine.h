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

#include <functional>
#include <memory>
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

    // Marks an object to be destroyed at step 9 of this frame (a scene object with its subtree).
    void Destroy(Object* object);
    // Destroys at once: disable and destroy hooks run, children first.
    void DestroyImmediate(Object* object);

    // Sends OnQuit to every component (once) and marks the app as quitting; the app's loop ends.
    void Quit();
    bool QuitRequested() const { return quitRequested_; }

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

  private:
    Engine();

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

    std::vector<Ref<Component>> components_;  // creation order
    std::vector<Ref<Component>> firstFrame_;  // enabled since the last step 2
    std::vector<Ref<Object>> destroyQueue_;
    std::vector<std::function<void()>> resetHooks_;
    bool componentsHaveGaps_ = false;
    bool quitRequested_ = false;
    bool quitSent_ = false;
};

// Shorthands for the engine's world.
inline void Destroy(Object* object) { Engine::Get().Destroy(object); }
inline void DestroyImmediate(Object* object) { Engine::Get().DestroyImmediate(object); }

}  // namespace platform

// FindObjectOfType and FindObjectsOfType, for the callers that found them here.
#include "platform/core/find_objects.h"
