#pragma once
// How long the parental gate stays shut after wrong answers: 2 s after the first, twice as long
// after each further one, a minute at most. A right answer forgets the wrong ones, and so do five
// minutes without a wrong one. A child tapping at random gets a few tries in a minute, a grown-up
// who slipped waits two seconds. Times are game-clock seconds.

#include <cstdint>

namespace Orvelle::Tools {

class AnswerWait {
  public:
    static constexpr float kFirstWait = 2.0f;
    static constexpr float kLongestWait = 60.0f;
    static constexpr float kForgetAfter = 300.0f;

    // Whether the gate is still shut at `now`.
    bool Waiting(float now) const { return wrongs_ > 0 && now < until_; }
    // Seconds left to wait at `now`; 0 when the gate is open.
    float Remaining(float now) const { return Waiting(now) ? until_ - now : 0.0f; }
    void Wrong(float now);
    void Right() { *this = AnswerWait{}; }

  private:
    uint32_t wrongs_ = 0;  // in a row
    float lastWrong_ = 0.0f;
    float until_ = 0.0f;
};

}  // namespace Orvelle::Tools
