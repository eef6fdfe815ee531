#pragma once
// Whole frames timed on the wall clock, for the benchmarks that show that no frame waits for the
// disk, the network or a decoder: each reports the longest frame beside frames with no such work.

#include <algorithm>
#include <chrono>

#include "platform/core/engine.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Runs one frame; how long it took, in milliseconds.
inline double TimedFrame() {
    const auto start = Clock::now();
    platform::Engine::Get().RunFrame();
    return Milliseconds(Clock::now() - start);
}

// Runs frames until `done` (asked before each) or `giveUp` has passed; the longest of them, in
// milliseconds. `frames`, when given, counts them on.
template <class Done>
double LongestFrameUntil(Done done, long* frames = nullptr,
                         Clock::duration giveUp = std::chrono::seconds(60)) {
    double longest = 0;
    const auto end = Clock::now() + giveUp;
    while (!done() && Clock::now() < end) {
        longest = std::max(longest, TimedFrame());
        if (frames != nullptr) ++*frames;
    }
    return longest;
}

// Runs frames for `span` of wall time; the longest of them, in milliseconds.
inline double LongestFrameFor(Clock::duration span, long* frames = nullptr) {
    return LongestFrameUntil([] { return false; }, frames, span);
}

}  // namespace bench
