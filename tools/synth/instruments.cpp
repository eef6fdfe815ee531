/*
 * Renders single notes, each call filling and returning a buffer of its own. Marimba, MusicBox,
 * Bell, Pluck and Bass only choose a table of partials and a ring time, then hand both to Struck,
 * which adds up the decaying sines. Pad, Ocarina and Shaker run their own sample loops, because
 * they swell, bend or are made of noise. Nothing is kept between calls, and noise generators are
 * seeded inside the call.
 */
#include "instruments.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
// As `ringFor`, infinity can never be less than the natural length, so Struck leaves the note
// undamped.
constexpr double kRingOut = std::numeric_limits<double>::infinity();
constexpr double kDamp = 0.06;  // seconds over which a held note is damped

}  // namespace

Samples Struck(double hz, std::span<const Partial> partials, double attack, double ringFor, double velocity) {
    double slowest = 0.0;
    for (const Partial& p : partials)
        slowest = std::max(slowest, p.decay);
    // Seven decay times: about -60 dB, as good as gone.
    const double natural = attack + 7.0 * slowest;
    // A bass note held 0.5 s has ringFor 0.45, and 0.51 is far below its natural 6.306 s, so it is
    // damped and its buffer is 0.51 s long.
    const bool damped = ringFor + kDamp < natural;
    Samples s = Silence(damped ? ringFor + kDamp : natural);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (!Audible(f)) continue;
        for (size_t i = 0; i < s.size(); ++i) {
            const double t = Seconds(i);
            s[i] += static_cast<float>(p.amplitude * Strike(t, attack, p.decay) * std::sin(kTwoPi * f * t));
        }
    }
    for (size_t i = 0; i < s.size(); ++i) {
        double g = velocity;
        // The argument reaches 0 at ringFor and 1 at ringFor + kDamp, which is where a damped
        // buffer ends, so the cut makes no click.
        if (damped) g *= 1.0 - Ease((Seconds(i) - ringFor) / kDamp);
        s[i] = static_cast<float>(s[i] * g);
    }
    return s;
}

Samples Marimba(double hz, double, double velocity) {
    // Low bars ring longer than high ones.
    const double ring = 0.55 * std::sqrt(440.0 / hz);
    // Struck applies velocity to the whole note as well, so the second partial grows with its
    // square and soft notes sound rounder.
    const std::array<Partial, 3> partials = {
        Partial{1.0, 1.0, ring}, Partial{3.93, 0.12 * velocity, ring / 5.0}, Partial{9.2, 0.03, ring / 12.0}};
    return Struck(hz, partials, 0.003, kRingOut, velocity);
}

Samples MusicBox(double hz, double, double velocity) {
    const std::array<Partial, 3> partials = {Partial{1.0, 1.0, 0.9}, Partial{3.0, 0.06, 0.25},
                                             Partial{5.93, 0.10 * velocity, 0.06}};
    return Struck(hz, partials, 0.0015, kRingOut, velocity);
}

Samples Bell(double hz, double, double velocity) {
    const std::array<Partial, 5> partials = {Partial{1.0, 1.0, 0.8}, Partial{2.0, 0.3, 0.55},
                                             Partial{2.76, 0.22, 0.35}, Partial{5.4, 0.08, 0.15},
                                             Partial{8.93, 0.03, 0.07}};
    return Struck(hz, partials, 0.002, kRingOut, velocity);
}

Samples Pluck(double hz, double length, double velocity) {
    // Plucked a fifth of the way along: the harmonics that position favours, darker when soft.
    std::array<Partial, 16> partials{};
    const double ring = 0.9 * std::pow(220.0 / hz, 0.3);
    for (size_t k = 1; k <= partials.size(); ++k) {
        const double n = static_cast<double>(k);
        // The sine is practically zero at n = 5, 10 and 15, the harmonics with a node at the
        // plucking point.
        const double shape = std::abs(std::sin(std::numbers::pi * n * 0.2)) / std::pow(n, 1.4);
        // At full velocity each harmonic keeps 0.95 of the one before, at half velocity only 0.75.
        // Decay shortens from ring / 1.12 for the first to ring / 13 for the tenth.
        partials[k - 1] = {n, shape * std::pow(0.55 + 0.4 * velocity, n - 1.0), ring / (1.0 + 0.12 * n * n)};
    }
    return Struck(hz, partials, 0.0015, std::max(length, 0.25) + 0.4, velocity);
}

Samples Bass(double hz, double length, double velocity) {
    const std::array<Partial, 3> partials = {Partial{1.0, 1.0, 0.9}, Partial{2.0, 0.35, 0.4},
                                             Partial{3.0, 0.1, 0.2}};
    return Struck(hz, partials, 0.006, std::max(length * 0.9, 0.1), velocity);
}

Samples Pad(double hz, double length, double velocity) {
    constexpr double kAttack = 0.45, kRelease = 0.7;
    const double whole = length + kRelease;
    Samples s = Silence(whole);
    // Four cents up and four down: 440 Hz becomes about 441 and 439, which beat twice a second.
    const std::array<double, 2> detune = {std::pow(2.0, 4.0 / 1200.0), std::pow(2.0, -4.0 / 1200.0)};
    const double harmonics[][2] = {{1.0, 1.0}, {2.0, 0.22}, {3.0, 0.07}};  // ratio, amplitude
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        double v = 0.0;
        for (double d : detune)
            for (const auto& [ratio, amplitude] : harmonics)
                if (Audible(hz * d * ratio)) v += amplitude * std::sin(kTwoPi * hz * d * ratio * t);
        s[i] = static_cast<float>(0.5 * velocity * v * Swell(t, kAttack, kRelease, whole));
    }
    return s;
}

Samples Ocarina(double hz, double length, double velocity) {
    constexpr double kAttack = 0.05, kRelease = 0.12;
    // Very short notes still get room for attack and release: 0.1 s held gives 0.17 + 0.06 = 0.23
    // s.
    const double whole = std::max(length, kAttack + kRelease) + kRelease * 0.5;
    Samples s = Silence(whole);
    Noise breath(static_cast<uint32_t>(hz * 100.0));
    // The cap keeps the band's centre below half the sample rate for high notes.
    Biquad airy = Biquad::BandPass(std::min(hz * 2.0, 0.4 * kRate), 1.5);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double vibrato = 1.0 + 0.006 * Ease((t - 0.2) / 0.3) * std::sin(kTwoPi * 5.0 * t);
        // Phase is accumulated because the frequency moves. Multiplying the wobbling frequency by
        // t would make the vibrato wider the longer the note lasts.
        phase += kTwoPi * hz * vibrato / kRate;
        double v = std::sin(phase) + 0.1 * std::sin(2.0 * phase) + 0.04 * std::sin(3.0 * phase);
        v += 0.25 * airy(breath.Next());
        s[i] = static_cast<float>(velocity * v * Swell(t, kAttack, kRelease, whole));
    }
    return s;
}

Samples Shaker(double, double, double velocity) {
    Samples s = Silence(0.12);
    Noise grains(4242);
    // Two filters in series cut the lows more steeply. Each carries its own state, so one object
    // cannot serve both passes.
    OnePole low(2500.0), lower(2500.0);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double v = lower.HighPass(low.HighPass(grains.Next()));
        s[i] = static_cast<float>(velocity * v * Strike(t, 0.008, 0.025));
    }
    return s;
}

}  // namespace synth
