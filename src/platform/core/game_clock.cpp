/*
 * Turns wall-clock readings or a fixed step into scaled and unscaled game time. BeginFrame shifts
 * the last reading back and takes a new one; Advance, later in the same frame, adds the resulting
 * step to both totals. Dropping the readings makes the next measured frame fall back to the
 * default step.
 */
#include "platform/core/game_clock.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

class SteadyTimeSource final : public TimeSource {
  public:
    double Now() const override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }
};

// Function-local: the engine (and its clock) may be made during another file's static set-up.
const TimeSource& SteadyClock() {
    static const SteadyTimeSource clock;
    return clock;
}

}  // namespace

GameClock::GameClock() : source_(&SteadyClock()) {}

// Negative and NaN input also become 0, which selects real time.
void GameClock::SetFixedStep(float seconds) { fixedStep_ = seconds > 0.0f ? seconds : 0.0f; }

void GameClock::SetTimeSource(const TimeSource* source) {
    source_ = source != nullptr ? source : &SteadyClock();
    // Readings of two sources are not comparable.
    frameStart_.reset();
    previousStart_.reset();
}

void GameClock::Reset() {
    const float step = fixedStep_ > 0.0f ? fixedStep_ : kDefaultStep;
    time_ = 0.0f;
    unscaledTime_ = 0.0f;
    unscaledFrameTime_ = step;
    frameTime_ = step * timeScale_;
    frameCount_ = 0;
    frameStart_.reset();
    previousStart_.reset();
}

void GameClock::RestoreDefaults() {
    // Step and scale come first because Reset derives the frame durations from them.
    fixedStep_ = kDefaultStep;
    timeScale_ = 1.0f;
    SetTimeSource(nullptr);
    Reset();
}

void GameClock::BeginFrame() {
    previousStart_ = frameStart_;
    frameStart_ = source_->Now();
}

void GameClock::Advance() {
    float step = kDefaultStep;
    if (fixedStep_ > 0.0f) {
        step = fixedStep_;
    } else if (previousStart_ && frameStart_) {
        // Subtracts as doubles before narrowing, so large readings keep their small difference; a
        // 0.5 s gap yields 1/3 s.
        step = std::clamp(static_cast<float>(*frameStart_ - *previousStart_), 0.0f, kMaxFrameSeconds);
    }
    unscaledFrameTime_ = step;
    // At scale 0, time_ stands still while unscaledTime_ advances.
    frameTime_ = step * timeScale_;
    unscaledTime_ += step;
    time_ += frameTime_;
    ++frameCount_;
}

}  // namespace platform
