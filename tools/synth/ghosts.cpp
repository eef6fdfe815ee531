// One little voice per ghost kind, heard when it shows itself. Each says something of its
// shape, and no two are alike in pitch or colour, so a child can learn them by ear.

#include <cmath>
#include <numbers>

#include "instruments.h"
#include "sounds.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A sine whose pitch slides from `from` to `to` Hz (evenly in pitch) over `seconds`, in
// `envelope`'s shape, eased out over its last milliseconds so its end does not click.
template <class Envelope>
void Glide(Samples& s, size_t at, double from, double to, double seconds, double gain, Envelope envelope) {
    double phase = 0.0;
    const size_t n = SamplesIn(seconds);
    for (size_t i = 0; i < n && at + i < s.size(); ++i) {
        const double t = Seconds(i);
        phase += kTwoPi * from * std::pow(to / from, t / seconds) / kRate;
        const double end = Ease((seconds - t) / 0.015);
        s[at + i] += static_cast<float>(gain * std::sin(phase) * envelope(t) * end);
    }
}

}  // namespace

// Blob: two jelly bubbles, "blub-blub".
Samples GhostBlob() {
    Samples s = Silence(0.5);
    const auto bubble = [](double t) { return Strike(t, 0.01, 0.05); };
    Glide(s, 0, 240.0, 520.0, 0.2, 1.0, bubble);
    Glide(s, SamplesIn(0.16), 300.0, 650.0, 0.2, 0.8, bubble);
    LowPass(s, 2000.0, false);
    return s;
}

// Box: knock, knock on a hollow wooden box.
Samples GhostBox() {
    Samples s = Silence(0.5);
    const Partial wood[] = {{1.0, 1.0, 0.05}, {2.42, 0.5, 0.025}, {4.1, 0.2, 0.012}};
    Mix(s, 0, Struck(620.0, wood, 0.003, 1.0, 1.0), 1.0);
    Mix(s, SamplesIn(0.18), Struck(520.0, wood, 0.003, 1.0, 1.0), 0.9);
    Reverb(s, 0.2, 0.12, false);
    return s;
}

// Cat: a small "mew", a rising and falling voice through moving vowels.
Samples GhostCat() {
    constexpr double kLength = 0.55;
    Samples s = Silence(kLength + 0.05);
    double phase = 0.0;
    for (size_t i = 0; i < SamplesIn(kLength); ++i) {
        const double t = Seconds(i), x = t / kLength;
        // The pitch rises to the middle of the mew and sinks below where it began.
        const double hz = 520.0 + 260.0 * std::sin(std::numbers::pi * std::min(1.0, x * 1.4)) - 60.0 * x;
        phase += kTwoPi * hz / kRate;
        // The vowel opens from "ee" to "ah" and closes to "oo": the harmonics near its two
        // resonances sound louder.
        const double f1 = 500.0 + 500.0 * std::sin(std::numbers::pi * x), f2 = 2100.0 - 1000.0 * x;
        double v = 0.0;
        for (int k = 1; k * hz < 0.42 * kRate; ++k) {
            const double h = k * hz;
            const double near1 = std::exp(-std::pow((h - f1) / 260.0, 2.0));
            const double near2 = 0.5 * std::exp(-std::pow((h - f2) / 350.0, 2.0));
            v += (0.15 / k + near1 + near2) * std::sin(k * phase);
        }
        s[i] = static_cast<float>(v * Swell(t, 0.05, 0.2, kLength));
    }
    return s;
}

// Cloud: a soft puff of air around a round, hummed note.
Samples GhostCloud() {
    constexpr double kLength = 0.9;
    Samples s = Silence(kLength);
    Noise air(777);
    Biquad band = Biquad::BandPass(700.0, 1.2), soft = Biquad::LowPass(1200.0, 0.7);
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double hum = std::sin(kTwoPi * 392.0 * t + 0.4 * std::sin(kTwoPi * 4.0 * t));
        s[i] = static_cast<float>((hum + 2.5 * soft(band(air.Next()))) * Swell(t, 0.25, 0.5, kLength));
    }
    return s;
}

// Drop: a water drop, "plip", and a smaller one after it.
Samples GhostDrop() {
    Samples s = Silence(0.45);
    const auto drip = [](double t) { return Strike(t, 0.003, 0.04); };
    Glide(s, 0, 700.0, 1700.0, 0.12, 1.0, drip);
    Glide(s, SamplesIn(0.2), 900.0, 2000.0, 0.1, 0.45, drip);
    return s;
}

// Hat: "ta-da!", two plucks up a fifth as the hat is lifted.
Samples GhostHat() {
    Samples s = Silence(1.0);
    Mix(s, 0, Pluck(NoteHz(72.0), 0.12, 0.9), 0.8);               // C5
    Mix(s, SamplesIn(0.13), Pluck(NoteHz(79.0), 0.5, 1.0), 1.0);  // G5
    Trim(s, 1.0, 0.4);
    return s;
}

// Horns: a toy trumpet, "toot-toot", soft and round.
Samples GhostHorns() {
    Samples s = Silence(0.5);
    for (int n = 0; n < 2; ++n) {
        const size_t at = SamplesIn(0.2 * n);
        const double hz = n == 0 ? 440.0 : 587.3, length = n == 0 ? 0.14 : 0.24;
        for (size_t i = 0; i < SamplesIn(length) && at + i < s.size(); ++i) {
            const double t = Seconds(i);
            double v = 0.0;
            for (int k = 1; k <= 7; k += 2)
                v += std::sin(kTwoPi * k * hz * t) / (k * k);  // a rounded square
            s[at + i] += static_cast<float>(v * Swell(t, 0.02, 0.06, length));
        }
    }
    LowPass(s, 2500.0, false);
    return s;
}

// Sheet: the friendly ghost's "oooo", sliding down with a wide, slow wave.
Samples GhostSheet() {
    constexpr double kLength = 1.0;
    Samples s = Silence(kLength);
    Noise breath(99);
    Biquad soft = Biquad::LowPass(900.0, 0.7);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i), x = t / kLength;
        const double hz = 560.0 * std::pow(0.72, x) * (1.0 + 0.02 * std::sin(kTwoPi * 5.0 * t));
        phase += kTwoPi * hz / kRate;
        const double v = std::sin(phase) + 0.08 * std::sin(2.0 * phase) + 0.2 * soft(breath.Next());
        s[i] = static_cast<float>(v * Swell(t, 0.12, 0.45, kLength));
    }
    return s;
}

// Star: a sparkle, a quick run up a music box.
Samples GhostStar() {
    Samples s = Silence(1.1);
    const double run[] = {88.0, 91.0, 95.0, 100.0};  // E6 G6 B6 E7
    for (int n = 0; n < 4; ++n)
        Mix(s, SamplesIn(0.05 * n), MusicBox(NoteHz(run[n]), 0.1, 0.9), 0.6 + 0.1 * n);
    Trim(s, 1.1, 0.5);
    return s;
}

// Tail: a slide whistle swishing up, as a tail flicks.
Samples GhostTail() {
    constexpr double kLength = 0.42;
    Samples s = Silence(kLength);
    Glide(s, 0, 550.0, 1500.0, kLength, 1.0, [](double t) { return Swell(t, 0.03, 0.12, kLength); });
    Glide(s, 0, 1100.0, 3000.0, kLength, 0.12, [](double t) { return Swell(t, 0.03, 0.12, kLength); });
    return s;
}

}  // namespace synth
