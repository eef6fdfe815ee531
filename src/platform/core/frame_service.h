#pragma once
// `FrameService`: an engine area's work at one of the frame's named steps (engine.h lists them).
// Input, UI events, animation, audio and drawing each register a service from their own area;
// the frame loop knows only this interface, so core depends on none of them.
//
// A service runs on the main thread. Its step may call into game code (a UI click, an animation
// event), which may destroy, deactivate or load anything, the service's own objects included:
// a service walks its own lists by the rules of engine.h (index walks, handles re-checked after
// every call out). A service may add or remove services, itself included, during its step; a
// service added during a frame first runs in the next one.

namespace platform {

enum class FrameStep {
    OutsideWorld,  // 1: window and input backends, web transfers
    UiEvents,      // 2: pointer events reach UI elements
    Animation,     // 7: state machines and clips advance, sample and fire events; particles
    Audio,         // 9: sources advance, mixer gains apply
    Drawing,       // 10: world, then UI
};

// Whether a service stays registered across Engine::Reset (area singletons) or is dropped by it
// (a renderer or probe that a run or a test installed and owns).
enum class ServiceLifetime { UntilReset, Permanent };

class FrameService {
  public:
    virtual ~FrameService() = default;
    // This frame's work at the step the service was registered for.
    virtual void RunStep() = 0;
    // The world was reset: forget every object, queued event and per-run state.
    virtual void OnWorldReset() {}
};

}  // namespace platform
