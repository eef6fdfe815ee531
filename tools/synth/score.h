#pragma once
// Pieces of music written as text and played into seamless loops.
//
// A line is notes separated by spaces, each `PITCH:BEATS`: a pitch is a name and an octave
// (C4 is middle C; sharps `#`, flats `b`), several joined by `+` sound together, and `-` rests.
//
//   "E5:0.5 G5:0.5 C6:1 -:1 C4+E4+G4:1"
//
// Chords are written `ROOT:BEATS` with a lower-case `m` for minor ("C:4 Am:2 G:2") and turned
// into accompaniment in one of a few styles. Bad text throws std::invalid_argument naming the
// token.

#include <string>
#include <string_view>
#include <vector>

#include "dsp.h"
#include "instruments.h"

namespace synth {

struct Note {
    double beat = 0.0;         // when it starts, in beats from the start of the loop
    double beats = 0.0;        // how long it is held
    std::vector<double> keys;  // MIDI note numbers; empty for a rest
};

std::vector<Note> Line(std::string_view text);

enum class Accompaniment {
    Pad,        // the chord held, in the middle register
    Bass,       // the root, and the fifth halfway through a bar of four
    AfterBeat,  // the chord on every beat but the first
    Arpeggio,   // the chord's notes one at a time, in eighths, up and down
};
std::vector<Note> Accompany(std::string_view chords, Accompaniment style);

struct Part {
    Instrument play;
    double gain;
    std::vector<Note> notes;
    int transpose = 0;  // semitones
};

struct Piece {
    std::string name;
    double bpm;
    int beatsPerBar;
    int beats;  // the loop's length: every part must fill it exactly
    std::vector<Part> parts;
};

// The piece as a loop of exactly `beats` beats: notes ringing past the end sound again from the
// start. Throws std::invalid_argument when a part's length is not the loop's.
Samples Render(const Piece& piece);

}  // namespace synth
