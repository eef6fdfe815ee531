#pragma once
// The shared random generator. Seedable, and the same seed gives the same draws on every machine
// (the distributions are our own, not the standard library's, whose results vary by vendor).

#include <cstdint>

namespace platform {

class Random {
  public:
    explicit Random(uint64_t seed = 0x9e3779b97f4a7c15ull) { Seed(seed); }
    void Seed(uint64_t seed);

    // Uniform in [0, 1], both ends included.
    float Value();
    // Uniform in [min, max], both ends included (the ends may come in either order).
    float Range(float min, float max);
    // Uniform integer in [min, max): the top is excluded. Answers min when max <= min.
    int Range(int min, int max);
    uint64_t NextBits();

  private:
    uint64_t state_[2] = {};
};

// The generator every game system draws from.
Random& SharedRandom();

}  // namespace platform
