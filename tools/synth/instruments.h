#pragma once
// The instruments: each renders one note into a buffer of its own, starting at silence and long
// enough for its ring to die away. `hz` is the pitch, `length` how long the note is held in
// seconds (struck and plucked instruments ring on their own and read it only to stop early),
// `velocity` 0..1 how hard it is played.

#include <span>

#include "dsp.h"

namespace synth {

using Instrument = Samples (*)(double hz, double length, double velocity);

// A soft wooden bar: a round fundamental and two faint overtones that die fast.
Samples Marimba(double hz, double length, double velocity);
// A music-box tine: pure and long, with a small bright edge at the strike.
Samples MusicBox(double hz, double length, double velocity);
// A small bell: inharmonic partials, each fading at its own pace.
Samples Bell(double hz, double length, double velocity);
// A plucked string: many harmonics, the higher ones gone first.
Samples Pluck(double hz, double length, double velocity);
// A round plucked bass, damped at the end of the note.
Samples Bass(double hz, double length, double velocity);
// A gentle pad: two voices a hair apart, slow to come and slow to go.
Samples Pad(double hz, double length, double velocity);
// A breathy ocarina with a vibrato that comes in late.
Samples Ocarina(double hz, double length, double velocity);
// A soft shaker; the pitch is ignored.
Samples Shaker(double hz, double length, double velocity);

// One partial of a struck sound: frequency ratio, amplitude and decay time in seconds.
struct Partial {
    double ratio;
    double amplitude;
    double decay;
};
// The sum of `partials` over `hz`, each starting with an `attack` ramp; partials too high for
// the rate are left out. Rings until the slowest has died away, or is damped over a few
// milliseconds after `ringFor` seconds, whichever comes first.
Samples Struck(double hz, std::span<const Partial> partials, double attack, double ringFor, double velocity);

}  // namespace synth
