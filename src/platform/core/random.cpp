#include "platform/core/random.h"

#include <algorithm>

namespace platform {
namespace {

uint64_t SplitMix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

}  // namespace

void Random::Seed(uint64_t seed) {
    state_[0] = SplitMix(seed);
    state_[1] = SplitMix(seed);
    if (state_[0] == 0 && state_[1] == 0) state_[1] = 1;
}

// xorshift128+
uint64_t Random::NextBits() {
    uint64_t s1 = state_[0];
    const uint64_t s0 = state_[1];
    state_[0] = s0;
    s1 ^= s1 << 23;
    state_[1] = s1 ^ s0 ^ (s1 >> 17) ^ (s0 >> 26);
    return state_[1] + s0;
}

float Random::Value() {
    // 24 random bits over 2^24 - 1 reaches both 0 and 1 exactly.
    const uint32_t bits = static_cast<uint32_t>(NextBits() >> 40);
    return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1u);
}

float Random::Range(float min, float max) {
    const float t = Value();
    // min + (max - min) * t rounds past `max` for some bounds (0.7 to 1.9 at t = 1), and max - min
    // overflows for bounds of opposite sign near the float limits. Bounds of opposite sign take the
    // weighted sum, which cannot overflow; the clamp catches the last rounding either way.
    const bool oppositeSigns = (min <= 0.0f && max >= 0.0f) || (min >= 0.0f && max <= 0.0f);
    const float value = oppositeSigns ? t * max + (1.0f - t) * min : min + (max - min) * t;
    return std::clamp(value, std::min(min, max), std::max(min, max));
}

int Random::Range(int min, int max) {
    if (max <= min) return min;
    const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    // Rejection sampling keeps every value equally likely.
    const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    uint64_t bits;
    do {
        bits = NextBits();
    } while (bits >= limit);
    return static_cast<int>(min + static_cast<int64_t>(bits % span));
}

Random& SharedRandom() {
    static Random random;
    return random;
}

}  // namespace platform
