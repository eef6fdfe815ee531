#pragma once
// The engine's list of started routines, resumed in start order by the frame loop.
// Used through Component::StartRoutine and the frame loop; nothing else needs it.

#include <memory>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {

class Component;
class GameClock;

enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, Seconds, Until, While };

struct RoutineRecord {
    uint64_t id = 0;
    ObjectId owner;                // the component the routine was started on
    Routine::Handle root;          // owns the coroutine frame
    std::coroutine_handle<> leaf;  // the innermost routine, which resumes next
    WaitKind wait = WaitKind::None;
    uint64_t readyFrame = 0;          // first frame whose pass may resume it
    float resumeTime = 0.0f;          // for Seconds
    std::function<bool()> predicate;  // for Until and While
    bool running = false;             // inside a step or its condition right now
    bool finished = false;            // ended, stopped or failed; the frame is gone
    bool stopRequested = false;       // stopped from inside its own step or condition
    class RoutineScheduler* scheduler = nullptr;
};

class RoutineScheduler {
  public:
    explicit RoutineScheduler(const GameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();

    // Runs the first step at once. A routine that ends in its first step yields an empty handle.
    RoutineHandle Start(const Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(ObjectId owner);
    bool IsRunning(RoutineHandle handle) const;
    size_t Count() const;
    void Clear();

    // Frame step: routines waiting one frame, seconds, or a condition.
    void ResumeFramePass();
    // Frame step: routines waiting for the end of the frame.
    void ResumeEndOfFramePass();

    // The frame loop says when a frame is running: a wait begun between frames (at start-up, in a
    // test) may resume in the very next frame; one begun inside a frame waits for the next one.
    void SetInFrame(bool inFrame) { inFrame_ = inFrame; }
    bool InFrame() const { return inFrame_; }

    // Used by the awaiters.
    void BeginWait(RoutineRecord& record, WaitKind kind);
    float Time() const;

  private:
    // Whether a routine waiting in the frame pass may resume now (may call its condition).
    static bool IsReady(RoutineRecord& record, float now);
    void StepRecord(RoutineRecord& record);
    void Finish(RoutineRecord& record);
    void Compact();

    const GameClock& clock_;
    std::vector<std::unique_ptr<RoutineRecord>> records_;
    uint64_t nextId_ = 1;
    int passDepth_ = 0;
    bool inEndPass_ = false;
    bool inFrame_ = false;
    bool needsCompact_ = false;
};

}  // namespace platform
