#include "platform/core/game_clock.h"

#include <algorithm>

namespace platform {

void GameClock::SetFixedStep(float seconds) { fixedStep_ = seconds > 0.0f ? seconds : 0.0f; }

void GameClock::Reset() {
    const float step = fixedStep_ > 0.0f ? fixedStep_ : kDefaultStep;
    time_ = 0.0f;
    unscaledTime_ = 0.0f;
    unscaledFrameTime_ = step;
    frameTime_ = step * timeScale_;
    frameCount_ = 0;
}

void GameClock::Advance(float measuredSeconds) {
    const float step = fixedStep_ > 0.0f ? fixedStep_ : std::clamp(measuredSeconds, 0.0f, kMaxFrameSeconds);
    unscaledFrameTime_ = step;
    frameTime_ = step * timeScale_;
    unscaledTime_ += step;
    time_ += frameTime_;
    ++frameCount_;
}

}  // namespace platform
