#pragma once
// The game clock: scaled seconds since the world was reset, and the scaled duration of the last
// frame. It advances once per frame, at the very end of the frame. With a fixed step (tests,
// headless runs) every frame lasts exactly that long; otherwise the measured wall time of the
// frame is used, capped so that a stall does not make the game jump.

#include <cstdint>

namespace platform {

class GameClock {
  public:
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

    void Reset();
    // Called by the frame loop at its last step with the real duration of the frame.
    void Advance(float measuredSeconds);

    static constexpr float kMaxFrameSeconds = 0.1f;
    static constexpr float kDefaultStep = 1.0f / 60.0f;

  private:
    float time_ = 0.0f;
    float frameTime_ = kDefaultStep;
    float unscaledTime_ = 0.0f;
    float unscaledFrameTime_ = kDefaultStep;
    float timeScale_ = 1.0f;
    float fixedStep_ = kDefaultStep;
    uint64_t frameCount_ = 0;
};

}  // namespace platform
