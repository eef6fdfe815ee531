/*
 * Works out the wait after a wrong answer: 2, 4, 8, 16, 32 s, then 64 cut to 60.
 */
#include "gate/answer_wait.h"

#include <algorithm>

namespace Orvelle::Tools {

void AnswerWait::Wrong(float now) {
    if (wrongs_ > 0 && now - lastWrong_ >= kForgetAfter) wrongs_ = 0;
    ++wrongs_;
    float wait = kFirstWait;
    // Doubling stops at the limit, so a long row of wrong answers cannot overflow `wait`.
    for (uint32_t i = 1; i < wrongs_ && wait < kLongestWait; ++i)
        wait *= 2.0f;
    lastWrong_ = now;
    until_ = now + std::min(wait, kLongestWait);
}

}  // namespace Orvelle::Tools
