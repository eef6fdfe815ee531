#pragma once
// The game clock: scaled seconds since the world was reset, and the scaled duration of the last
// frame. It advances once per frame, at the very end of the frame (step 13 of engine.h).
//
// Two modes. With a fixed step (tests, headless runs; the default) every frame lasts exactly that
// step. In a real-time run (fixed step 0) a frame lasts the wall time from the previous frame's
// start to this frame's start, so the time an app sleeps between frames counts; at most
// kMaxFrameSeconds, so that a stall does not make the game jump. The first frame after a reset has
// no previous start and lasts one default step. The wall clock is read from a TimeSource, which a
// test replaces to drive real-time frames.

#include <cstdint>
#include <optional>

namespace platform {

// Where the clock reads "now" in a real-time run.
class TimeSource {
  public:
    virtual ~TimeSource() = default;
    // Seconds on a monotonic clock; only differences between readings matter.
    virtual double Now() const = 0;
};

class GameClock {
  public:
    GameClock();

    // Scaled time in seconds at the start of the current frame.
    float Time() const { return time_; }
    // Scaled duration of the last frame (before the first frame: one step).
    float FrameTime() const { return frameTime_; }
    float UnscaledTime() const { return unscaledTime_; }
    float UnscaledFrameTime() const { return unscaledFrameTime_; }
    float TimeScale() const { return timeScale_; }
    void SetTimeScale(float scale) { timeScale_ = scale < 0.0f ? 0.0f : scale; }
    // Number of frames completed.
    uint64_t FrameCount() const { return frameCount_; }

    // 0 means "measure real time".
    float FixedStep() const { return fixedStep_; }
    void SetFixedStep(float seconds);

    // The wall clock of real-time runs; nullptr restores the system's monotonic clock. Not owned:
    // it must outlive its use, or be replaced first (RestoreDefaults does).
    void SetTimeSource(const TimeSource* source);

    // Time back to zero, keeping the step, the scale and the time source.
    void Reset();
    // Time back to zero with the default step, time scale 1 and the system's clock.
    void RestoreDefaults();

    // Called by the frame loop at its first step: notes when this frame started.
    void BeginFrame();
    // Called by the frame loop at its last step: advances by this frame's duration (see the top).
    void Advance();

    static constexpr float kMaxFrameSeconds = 1.0f / 3.0f;
    static constexpr float kDefaultStep = 1.0f / 60.0f;

  private:
    const TimeSource* source_;             // never null
    std::optional<double> frameStart_;     // wall time at the start of this frame
    std::optional<double> previousStart_;  // and of the frame before it
    float time_ = 0.0f;
    float frameTime_ = kDefaultStep;
    float unscaledTime_ = 0.0f;
    float unscaledFrameTime_ = kDefaultStep;
    float timeScale_ = 1.0f;
    float fixedStep_ = kDefaultStep;
    uint64_t frameCount_ = 0;
};

}  // namespace platform
