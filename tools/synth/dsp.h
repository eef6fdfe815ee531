#pragma once
// The synthesiser's building blocks: sample buffers at one rate, a seeded noise source, small
// filters, envelopes, echo and reverb, and the finishing steps that set a sound's level.
//
// Two kinds of buffer. A one-shot starts and ends at silence. A loop is circular: its last sample
// runs into its first, so whatever is written past its end wraps to its start, and every filter
// run over a loop runs one whole turn first to settle, so its output carries no seam.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace synth {

constexpr int kRate = 22050;
using Samples = std::vector<float>;

size_t SamplesIn(double seconds);
Samples Silence(double seconds);
double Seconds(size_t sample);

// Frequency of MIDI note `note` (69 is A4 at 440 Hz).
double NoteHz(double note);
// Whether a partial at `hz` can be represented at kRate (kept well under the Nyquist limit).
bool Audible(double hz);

// Deterministic white noise in -1..1.
class Noise {
  public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    double Next();
    // Uniform in 0..1.
    double Unit();

  private:
    uint32_t state_;
};

// y += a (x - y): a gentle low-pass. The high-pass is x minus that.
class OnePole {
  public:
    explicit OnePole(double cutoffHz);
    double LowPass(double x);
    double HighPass(double x) { return x - LowPass(x); }
    void SetCutoff(double cutoffHz);

  private:
    double a_ = 0.0;
    double y_ = 0.0;
};

// A second-order filter (direct form I), band-pass or low-pass.
class Biquad {
  public:
    static Biquad BandPass(double hz, double q);
    static Biquad LowPass(double hz, double q);
    double operator()(double x);

  private:
    double b0_ = 0, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// 0 at t = 0, rising linearly to 1 over `attack`, then falling as exp(-(t - attack) / decay).
double Strike(double t, double attack, double decay);
// 0 to 1 over `attack`, held, then down to 0 over `release` ending at `length`; 0 outside.
double Swell(double t, double attack, double release, double length);
// A raised-cosine step from 0 (x <= 0) to 1 (x >= 1).
double Ease(double x);

// Adds `in` times `gain` into `out` from sample `at`; what falls past the end is dropped.
void Mix(Samples& out, size_t at, const Samples& in, double gain);
// Adds `in` times `gain` into the loop `out` from sample `at`, wrapping past its end.
void MixWrapped(Samples& out, size_t at, const Samples& in, double gain);

// Runs the stateful `filter(i, x)` (sample index and sample in, sample out) over `s` in place.
// Over a loop it first runs one whole turn whose output is dropped, so the state at the start is
// the state at the end.
template <class Filter>
void Run(Samples& s, bool loop, Filter&& filter) {
    if (loop) {
        for (size_t i = 0; i < s.size(); ++i)
            filter(i, static_cast<double>(s[i]));
    }
    for (size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(filter(i, static_cast<double>(s[i])));
}

// Feedback echo: repeats `delay` seconds apart, each `feedback` times the last, `wet` of them
// added to the dry sound.
void Echo(Samples& s, double delay, double feedback, double wet, bool loop);
// A small hand-made room: four parallel combs and two all-passes. `size` 0..1 sets the tail.
void Reverb(Samples& s, double size, double wet, bool loop);
// Removes the sound's lowest rumble and any offset.
void HighPass(Samples& s, double cutoffHz, bool loop);
void LowPass(Samples& s, double cutoffHz, bool loop);

// Cuts `s` to `seconds`, easing it out over the last `fade` seconds.
void Trim(Samples& s, double seconds, double fade);

double Peak(const Samples& s);
double Rms(const Samples& s);

// A one-shot at its final level: scaled so its peak is `peak`, with its first and last
// milliseconds faded so both ends are silent, after a few milliseconds of silence.
void FinishOneShot(Samples& s, double peak);
// A loop at its final level: its RMS at `rms` unless that would take its peak over `peakLimit`.
void FinishLoop(Samples& s, double rms, double peakLimit);

}  // namespace synth
