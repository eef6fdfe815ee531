// The sounds of the child's taps. Every one is short and rounded: no hard edge, nothing low and
// loud, pitches in the range a small speaker plays well.

#include <cmath>
#include <numbers>

#include "instruments.h"
#include "sounds.h"

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

}  // namespace

// A soft bell: a few inharmonic partials, each dying away at its own pace.
Samples Chime() {
    Samples s = Silence(1.0);
    const double base = 1046.5;  // C6
    const double partials[][3] = {{1.0, 1.0, 3.0}, {2.76, 0.35, 6.0}, {5.4, 0.12, 10.0}};
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        double v = 0.0;
        for (const auto& p : partials)
            v += p[1] * std::exp(-p[2] * t) * std::sin(kTwoPi * base * p[0] * t);
        s[i] = static_cast<float>(v * std::min(1.0, t * 400.0));
    }
    return s;
}

// A bubble pop: a sine sliding up quickly, gone within a tenth of a second.
Samples Pop() {
    Samples s = Silence(0.12);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        phase += kTwoPi * (400.0 + 2400.0 * t / 0.12) / kRate;
        s[i] = static_cast<float>(std::sin(phase) * std::exp(-30.0 * t) * std::min(1.0, t * 1000.0));
    }
    return s;
}

// A breath of air: noise through a low-pass whose cutoff rises and falls with the loudness.
Samples Whoosh() {
    Samples s = Silence(0.7);
    Noise noise(12345);
    double low = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = static_cast<double>(i) / s.size();
        const double swell = std::sin(std::numbers::pi * t);
        low += (0.02 + 0.2 * swell) * (noise.Next() - low);
        s[i] = static_cast<float>(low * swell * swell);
    }
    return s;
}

// The first of a pair: one wooden note that bends up a little, as a lid lifting.
Samples PeekFirst() {
    Samples s = Silence(0.4);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        phase += kTwoPi * NoteHz(78.0) * (1.0 + 0.1 * Ease(t / 0.05)) / kRate;  // F#5 up to G#5
        const double v = std::sin(phase) + 0.12 * std::sin(3.93 * phase) * std::exp(-t / 0.02);
        s[i] = static_cast<float>(v * Strike(t, 0.004, 0.08));
    }
    return s;
}

// The second of a pair: two bright notes up a fourth, "and this one?".
Samples PeekSecond() {
    Samples s = Silence(0.7);
    Mix(s, 0, MusicBox(NoteHz(83.0), 0.1, 0.8), 0.7);                // B5
    Mix(s, SamplesIn(0.07), MusicBox(NoteHz(88.0), 0.2, 1.0), 1.0);  // E6
    Trim(s, 0.7, 0.35);
    return s;
}

// A won pair: a bell's bright major arpeggio. The game plays it faster as the level goes on (up
// to a fifth of a tone above and a tenth below), so it keeps to a middle-high register.
Samples PairWon() {
    Samples s = Silence(1.6);
    const double notes[] = {84.0, 88.0, 91.0, 96.0};  // C6 E6 G6 C7
    for (int n = 0; n < 4; ++n)
        Mix(s, SamplesIn(0.065 * n), Bell(NoteHz(notes[n]), 0.3, 1.0), n == 0 ? 1.0 : 0.75 - 0.12 * n);
    Reverb(s, 0.35, 0.2, false);
    Trim(s, 1.6, 0.8);
    return s;
}

// A failed try: a soft spring that wobbles and settles a little lower. Not sad, just "oops".
Samples TryAgain() {
    Samples s = Silence(0.8);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        const double wobble = 1.0 + 0.16 * std::exp(-t / 0.25) * std::sin(kTwoPi * 6.5 * t);
        phase += kTwoPi * 262.0 * wobble * (1.0 - 0.12 * Ease(t / 0.6)) / kRate;
        const double v = std::sin(phase) + 0.25 * std::sin(2.0 * phase) + 0.06 * std::sin(3.0 * phase);
        s[i] = static_cast<float>(v * Strike(t, 0.012, 0.2));
    }
    return s;
}

// A tap that is not taken now: a short, quiet wobble, over before it is noticed.
Samples TapRefused() {
    Samples s = Silence(0.32);
    double phase = 0.0;
    for (size_t i = 0; i < s.size(); ++i) {
        const double t = Seconds(i);
        phase += kTwoPi * 330.0 * (1.0 + 0.035 * std::sin(kTwoPi * 14.0 * t)) / kRate;
        const double v = std::sin(phase) + 0.18 * std::sin(2.0 * phase);
        s[i] = static_cast<float>(v * Swell(t, 0.03, 0.2, 0.32));
    }
    return s;
}

// A level done: a marimba runs up to a bell over a warm chord, and two sparkles top it off.
Samples LevelDone() {
    Samples s = Silence(3.2);
    const double run[] = {72.0, 76.0, 79.0};  // C5 E5 G5
    for (int n = 0; n < 3; ++n)
        Mix(s, SamplesIn(0.13 * n), Marimba(NoteHz(run[n]), 0.13, 0.85), 0.8);
    const size_t top = SamplesIn(0.42);
    Mix(s, top, Marimba(NoteHz(84.0), 0.5, 1.0), 0.8);
    Mix(s, top, Bell(NoteHz(84.0), 0.5, 1.0), 0.5);
    for (double key : {60.0, 64.0, 67.0, 72.0})
        Mix(s, top, Pad(NoteHz(key), 1.3, 1.0), 0.3);
    Mix(s, SamplesIn(0.78), MusicBox(NoteHz(91.0), 0.2, 0.7), 0.35);
    Mix(s, SamplesIn(0.86), MusicBox(NoteHz(96.0), 0.2, 0.7), 0.3);
    Reverb(s, 0.45, 0.22, false);
    Trim(s, 3.2, 1.0);
    return s;
}

}  // namespace synth
