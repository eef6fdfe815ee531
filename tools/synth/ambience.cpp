// The quiet sound of each place, under the music. Every slow movement in them (a swell of wind,
// a cricket's rhythm) turns a whole number of times per loop, so the loop has no seam.

#include <cmath>
#include <numbers>

#include "instruments.h"
#include "sounds.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

Samples NoiseLoop(double seconds, uint32_t seed) {
    Samples s = Silence(seconds);
    Noise noise(seed);
    for (float& v : s)
        v = static_cast<float>(noise.Next());
    return s;
}

// A slow wave of `turns` whole turns over the loop `s`: 0..1 at sample `i`.
double Wave(const Samples& s, size_t i, int turns, double phase = 0.0) {
    return 0.5 + 0.5 * std::sin(kTwoPi * (turns * static_cast<double>(i) / s.size() + phase));
}

// The air of a room: low, even noise.
Samples RoomTone(double seconds, uint32_t seed, double cutoffHz) {
    Samples s = NoiseLoop(seconds, seed);
    LowPass(s, cutoffHz, true);
    LowPass(s, cutoffHz, true);
    return s;
}

// A tunable band-pass (a state-variable filter) that can move with every sample.
class MovingBand {
  public:
    double operator()(double x, double hz, double damping) {
        const double f = 2.0 * std::sin(std::numbers::pi * hz / kRate);
        low_ += f * band_;
        const double high = x - low_ - damping * band_;
        band_ += f * high;
        return band_;
    }

  private:
    double low_ = 0.0, band_ = 0.0;
};

}  // namespace

// The bedroom at night: a clock on the shelf, tick and tock, and the hush of the room.
Samples AmbienceBedroom() {
    constexpr double kLength = 24.0;
    Samples s = RoomTone(kLength, 31, 250.0);
    for (float& v : s)
        v *= 6.0f;
    const Partial tick[] = {{1.0, 1.0, 0.006}, {1.62, 0.6, 0.004}, {2.9, 0.3, 0.002}};
    for (int second = 0; second < static_cast<int>(kLength); ++second) {
        const double hz = second % 2 == 0 ? 2600.0 : 2150.0;
        Mix(s, SamplesIn(second + 0.25), Struck(hz, tick, 0.0008, 1.0, 1.0), second % 2 == 0 ? 0.5 : 0.42);
    }
    LowPass(s, 5000.0, true);
    return s;
}

// The kitchen: a tap that drips now and then, over the low hum and hiss of the fridge.
Samples AmbienceKitchen() {
    constexpr double kLength = 21.0;
    Samples s = RoomTone(kLength, 47, 180.0);
    const Samples hiss = RoomTone(kLength, 48, 1500.0);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(5.0 * s[i] + 0.6 * hiss[i] + 0.05 * std::sin(kTwoPi * 120.0 * Seconds(i)));
    // Drips at uneven times, each a little different.
    const double drips[][2] = {{1.3, 1.0},  {4.1, 0.8},   {6.2, 0.9},  {9.6, 1.0},
                               {11.4, 0.7}, {14.8, 0.95}, {16.9, 0.8}, {19.5, 0.9}};
    for (const auto& drip : drips) {
        Samples plip = Silence(0.15);
        double phase = 0.0;
        const double from = 900.0 + 300.0 * drip[1], to = from * 2.3;
        for (size_t i = 0; i < plip.size(); ++i) {
            const double t = Seconds(i);
            phase += kTwoPi * from * std::pow(to / from, std::min(1.0, t / 0.05)) / kRate;
            plip[i] = static_cast<float>(std::sin(phase) * Strike(t, 0.002, 0.025));
        }
        MixWrapped(s, SamplesIn(drip[0]), plip, 0.35 * drip[1]);
    }
    Reverb(s, 0.3, 0.3, true);
    return s;
}

// The garden at dusk: two crickets, one near and one further off, and a light breeze.
Samples AmbienceGarden() {
    constexpr double kLength = 30.0;
    Samples breeze = NoiseLoop(kLength, 53);
    LowPass(breeze, 400.0, true);
    LowPass(breeze, 400.0, true);
    Samples s = Silence(kLength);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(4.0 * breeze[i] * (0.4 + 0.6 * Wave(s, i, 3)));
    struct Cricket {
        double hz;
        int chirps;  // per loop
        double offset, gain;
        int turns;  // how often its loudness comes and goes per loop
    };
    for (const Cricket& c : {Cricket{4300.0, 36, 0.1, 0.35, 2}, Cricket{3800.0, 25, 0.5, 0.18, 3}}) {
        const double period = kLength / c.chirps;
        for (int n = 0; n < c.chirps; ++n) {
            const size_t at = SamplesIn(c.offset + n * period);
            const double loud = 0.3 + 0.7 * Wave(s, at % s.size(), c.turns, 0.25);
            Samples chirp = Silence(0.2);
            for (size_t i = 0; i < chirp.size(); ++i) {
                const double t = Seconds(i);
                const double pulse =
                    t < 0.15 ? std::pow(std::sin(std::numbers::pi * std::fmod(t, 0.05) / 0.05), 2) : 0;
                chirp[i] = static_cast<float>(std::sin(kTwoPi * c.hz * t) * pulse);
            }
            MixWrapped(s, at, chirp, c.gain * loud);
        }
    }
    return s;
}

// The attic: wind around the roof, rising and falling, never howling.
Samples AmbienceAttic() {
    constexpr double kLength = 32.0;
    Samples s = NoiseLoop(kLength, 61);
    MovingBand band;
    Run(s, true, [&](size_t i, double x) {
        const double hz = 280.0 + 320.0 * Wave(s, i, 3) + 120.0 * Wave(s, i, 7, 0.3);
        return band(x, hz, 0.35) * (0.25 + 0.75 * Wave(s, i, 2, 0.6));
    });
    Samples bed = RoomTone(kLength, 67, 200.0);
    for (size_t i = 0; i < s.size(); ++i)
        s[i] += 3.0f * bed[i];
    return s;
}

}  // namespace synth
