/*
 * Turns times into sample counts, makes noise, envelopes and filter coefficients, and edits whole
 * sample buffers in place. Echo, Reverb, HighPass and LowPass each build fresh filter state and
 * hand Run a lambda that captures it, so nothing carries over from one sound to the next. The
 * finishing steps measure the level they find, so they belong after all mixing and effects.
 */
#include "dsp.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace synth {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// A delay line of fixed length: Read gives what was written `length` writes ago.
class Delay {
  public:
    // At least one slot, so that a delay rounding to zero samples cannot make Write take a
    // remainder by zero.
    explicit Delay(size_t length) : line_(std::max<size_t>(length, 1)) {}
    double Read() const { return line_[at_]; }
    // Overwrites the slot that Read returns, so each step must read before it writes.
    void Write(double v) {
        line_[at_] = v;
        at_ = (at_ + 1) % line_.size();
    }

  private:
    std::vector<double> line_;
    size_t at_ = 0;
};

}  // namespace

// Rounds to the nearest sample: 0.004 s is 88.2, so 88. Seconds must not be negative, or the cast
// to size_t gives a huge count.
size_t SamplesIn(double seconds) { return static_cast<size_t>(std::lround(seconds * kRate)); }
Samples Silence(double seconds) { return Samples(SamplesIn(seconds)); }
double Seconds(size_t sample) { return static_cast<double>(sample) / kRate; }

double NoteHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }
bool Audible(double hz) { return hz > 0.0 && hz < 0.42 * kRate; }

double Noise::Next() { return Unit() * 2.0 - 1.0; }
// A linear congruential step that relies on 32-bit wraparound. The low bits of such a generator
// are the least random, so only the top 24 are used; the result can be 0 but never 1.
double Noise::Unit() {
    state_ = state_ * 1664525u + 1013904223u;
    return static_cast<double>(state_ >> 8) / (1u << 24);
}

OnePole::OnePole(double cutoffHz) { SetCutoff(cutoffHz); }
// Leaves y_ alone, so the cutoff can change mid-sound without a jump. At 250 Hz a_ is about 0.069.
void OnePole::SetCutoff(double cutoffHz) { a_ = 1.0 - std::exp(-kTwoPi * cutoffHz / kRate); }
double OnePole::LowPass(double x) {
    y_ += a_ * (x - y_);
    return y_;
}

// The coefficients follow the usual analogue-prototype forms, normalised by a0.
Biquad Biquad::BandPass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    Biquad f;
    f.b0_ = alpha / a0;
    f.b1_ = 0.0;
    f.b2_ = -alpha / a0;
    f.a1_ = -2.0 * std::cos(w) / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}
Biquad Biquad::LowPass(double hz, double q) {
    const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
    const double c = std::cos(w);
    Biquad f;
    f.b0_ = (1.0 - c) / 2.0 / a0;
    f.b1_ = (1.0 - c) / a0;
    f.b2_ = f.b0_;
    f.a1_ = -2.0 * c / a0;
    f.a2_ = (1.0 - alpha) / a0;
    return f;
}
double Biquad::operator()(double x) {
    const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
    x2_ = x1_;
    x1_ = x;
    y2_ = y1_;
    y1_ = y;
    return y;
}

double Strike(double t, double attack, double decay) {
    if (t <= 0.0) return 0.0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

double Swell(double t, double attack, double release, double length) {
    // Also keeps the release below from seeing a negative remaining time.
    if (t <= 0.0 || t >= length) return 0.0;
    double g = 1.0;
    if (t < attack) g *= Ease(t / attack);
    // Multiplies rather than replaces, so an attack and release that overlap still join smoothly,
    // though the peak then stays below 1.
    if (length - t < release) g *= Ease((length - t) / release);
    return g;
}

double Ease(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return 0.5 - 0.5 * std::cos(std::numbers::pi * x);
}

void Mix(Samples& out, size_t at, const Samples& in, double gain) {
    for (size_t i = 0; i < in.size() && at + i < out.size(); ++i)
        out[at + i] += static_cast<float>(in[i] * gain);
}

void MixWrapped(Samples& out, size_t at, const Samples& in, double gain) {
    if (out.empty()) return;
    for (size_t i = 0; i < in.size(); ++i)
        out[(at + i) % out.size()] += static_cast<float>(in[i] * gain);
}

// The line stores the input plus the fed-back echo, so each repeat is scaled by feedback again;
// its magnitude must stay below 1 for the repeats to die away.
void Echo(Samples& s, double delay, double feedback, double wet, bool loop) {
    Delay line(SamplesIn(delay));
    Run(s, loop, [&](size_t, double x) {
        const double echoed = line.Read();
        line.Write(x + echoed * feedback);
        return x + wet * echoed;
    });
}

// The buffer keeps its length, so a one-shot needs enough silence at its end to hold the tail.
void Reverb(Samples& s, double size, double wet, bool loop) {
    // Comb lengths in samples at kRate, mutually prime so their echoes do not line up.
    constexpr std::array<size_t, 4> kCombs = {557, 593, 641, 677};
    constexpr std::array<size_t, 2> kAllPasses = {277, 211};
    // Stays within 0.70 to 0.96, below 1, so the combs always decay; a size of 0.3 gives 0.778.
    const double feedback = 0.70 + 0.26 * std::clamp(size, 0.0, 1.0);
    struct Comb {
        Delay line;
        double damped = 0.0;
    };
    std::vector<Comb> combs;
    for (size_t length : kCombs)
        combs.push_back({Delay(length)});
    std::vector<Delay> allPasses;
    for (size_t length : kAllPasses)
        allPasses.emplace_back(length);
    Run(s, loop, [&](size_t, double x) {
        double sum = 0.0;
        for (Comb& c : combs) {
            const double out = c.line.Read();
            c.damped += 0.6 * (out - c.damped);  // the walls soak up the highs
            // A quarter of the input goes to each of the four combs, since their outputs are
            // summed.
            c.line.Write(x * 0.25 + c.damped * feedback);
            sum += out;
        }
        // Each all-pass smears the echoes in time while leaving the balance of frequencies as it
        // was.
        for (Delay& a : allPasses) {
            const double delayed = a.Read();
            const double in = sum + 0.5 * delayed;
            a.Write(in);
            sum = delayed - 0.5 * in;
        }
        return x + wet * sum;
    });
}

void HighPass(Samples& s, double cutoffHz, bool loop) {
    OnePole f(cutoffHz);
    Run(s, loop, [&](size_t, double x) { return f.HighPass(x); });
}

void LowPass(Samples& s, double cutoffHz, bool loop) {
    OnePole f(cutoffHz);
    Run(s, loop, [&](size_t, double x) { return f.LowPass(x); });
}

// Never lengthens the sound. The last sample is scaled by Ease(0), exactly 0, and a fade of no
// samples skips the loop and its division.
void Trim(Samples& s, double seconds, double fade) {
    s.resize(std::min(s.size(), SamplesIn(seconds)));
    const size_t fading = std::min(s.size(), SamplesIn(fade));
    for (size_t i = s.size() - fading; i < s.size(); ++i)
        s[i] = static_cast<float>(s[i] * Ease(static_cast<double>(s.size() - 1 - i) / fading));
}

double Peak(const Samples& s) {
    double peak = 0.0;
    for (float v : s)
        peak = std::max(peak, std::abs(static_cast<double>(v)));
    return peak;
}

double Rms(const Samples& s) {
    if (s.empty()) return 0.0;
    double sum = 0.0;
    for (float v : s)
        sum += static_cast<double>(v) * v;
    return std::sqrt(sum / static_cast<double>(s.size()));
}

void FinishOneShot(Samples& s, double peak) {
    const double found = Peak(s);
    // Silence has no peak to scale by, so it is left as it is, without the leading gap.
    if (found <= 0.0) return;
    const size_t fadeIn = std::min(s.size(), SamplesIn(0.002));
    const size_t fadeOut = std::min(s.size(), SamplesIn(0.025));
    for (size_t i = 0; i < s.size(); ++i) {
        double g = peak / found;
        if (i < fadeIn) g *= static_cast<double>(i) / fadeIn;
        if (s.size() - i <= fadeOut) g *= Ease(static_cast<double>(s.size() - 1 - i) / fadeOut);
        s[i] = static_cast<float>(s[i] * g);
    }
    // A few milliseconds of silence first: the encoder's error at the very start of a stream is
    // as loud as what starts there, and would otherwise be a click.
    s.insert(s.begin(), SamplesIn(0.004), 0.0f);
}

void FinishLoop(Samples& s, double rms, double peakLimit) {
    const double found = Rms(s), peak = Peak(s);
    if (found <= 0.0) return;
    // With an RMS of 0.1 and a peak of 0.8, targets of 0.2 and 0.9 allow gains of 2 and 1.125; the
    // smaller wins. No fade is applied, as it would leave a dip at the seam.
    const double gain = std::min(rms / found, peakLimit / peak);
    for (float& v : s)
        v = static_cast<float>(v * gain);
}

}  // namespace synth
