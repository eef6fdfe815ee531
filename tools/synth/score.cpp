/*
 * Turns note and chord text into lists of notes and plays them into a loop. Line and Accompany
 * both split their text with Tokens and read lengths with Beats, keeping a running count so that
 * each note carries its absolute start. Render first checks that a part ends where the loop does,
 * then plays each key through the part's instrument and mixes it in circularly. Parsing errors go
 * through Bad, which quotes the offending token.
 */
#include "score.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <stdexcept>

namespace synth {
namespace {

// The tokens are views into `text`, which must outlive them. Only spaces separate; runs of them
// and trailing ones are skipped.
std::vector<std::string_view> Tokens(std::string_view text) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (at < text.size()) {
        const size_t start = text.find_first_not_of(' ', at);
        if (start == std::string_view::npos) break;
        const size_t end = std::min(text.find(' ', start), text.size());
        out.push_back(text.substr(start, end - start));
        at = end;
    }
    return out;
}

std::invalid_argument Bad(std::string_view what, std::string_view token) {
    return std::invalid_argument(std::string(what) + " in \"" + std::string(token) + "\"");
}

// "A", "C#", "Bb": the pitch class 0..11; `rest` is what follows the name.
int PitchClass(std::string_view name, std::string_view& rest, std::string_view token) {
    static constexpr int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (name.empty() || name[0] < 'A' || name[0] > 'G') throw Bad("a pitch must start with A to G", token);
    int pc = kLetters[name[0] - 'A'];
    size_t at = 1;
    if (at < name.size() && (name[at] == '#' || name[at] == 'b')) {
        pc += name[at] == '#' ? 1 : -1;
        ++at;
    }
    rest = name.substr(at);
    // Adding 12 keeps the result in range: "Cb" is -1 and becomes 11, "B#" is 12 and becomes 0.
    return (pc + 12) % 12;
}

double Key(std::string_view name, std::string_view token) {
    std::string_view octave;
    const int pc = PitchClass(name, octave, token);
    if (octave.size() != 1 || octave[0] < '0' || octave[0] > '8')
        throw Bad("an octave must be 0 to 8", token);
    // Octave 0 starts at MIDI note 12, so C4 is 12 * 5 + 0 = 60 and Bb3 is 48 + 10 = 58.
    return 12.0 * (octave[0] - '0' + 1) + pc;
}

// "NAME:BEATS" split; the beats a positive number.
double Beats(std::string_view token, std::string_view& name) {
    const size_t colon = token.find(':');
    if (colon == std::string_view::npos) throw Bad("a note needs \":BEATS\"", token);
    name = token.substr(0, colon);
    const std::string beats(token.substr(colon + 1));
    size_t used = 0;
    double value = 0.0;
    try {
        value = std::stod(beats, &used);
    } catch (const std::exception&) {
        // std::stod's own exceptions do not name the token, so they are folded into the check
        // below.
        used = 0;
    }
    // Comparing `used` rejects trailing characters, as in "1x". The negated comparison also
    // rejects NaN.
    if (used == 0 || used != beats.size() || !(value > 0.0))
        throw Bad("beats must be a positive number", token);
    return value;
}

// The pitch class `pc` placed in the octave that starts at `low`.
double Within(int pc, int low) { return low + ((pc - low) % 12 + 12) % 12; }

struct Chord {
    double beat;
    double beats;
    int root;  // pitch class
    bool minor;
};

std::vector<Chord> Chords(std::string_view text) {
    std::vector<Chord> out;
    double beat = 0.0;
    for (std::string_view token : Tokens(text)) {
        std::string_view name, quality;
        const double beats = Beats(token, name);
        // What follows the root is the quality: "Bbm" gives root 10 and "m".
        const int root = PitchClass(name, quality, token);
        if (!quality.empty() && quality != "m") throw Bad("a chord is major, or minor with \"m\"", token);
        out.push_back({beat, beats, root, quality == "m"});
        beat += beats;
    }
    return out;
}

// FNV-1a, written out so that a name gives the same seed on every platform. The cast keeps a
// signed char from spreading its sign bit over the hash.
uint32_t Seed(std::string_view text) {
    uint32_t h = 2166136261u;
    for (char c : text)
        h = (h ^ static_cast<uint8_t>(c)) * 16777619u;
    return h;
}

}  // namespace

std::vector<Note> Line(std::string_view text) {
    std::vector<Note> out;
    double beat = 0.0;
    for (std::string_view token : Tokens(text)) {
        std::string_view pitches;
        Note note{beat, Beats(token, pitches), {}};
        // Beats has just set `pitches`. A rest is still stored, with no keys, so that it counts
        // towards the part's length.
        if (pitches != "-") {
            size_t at = 0;
            // With <= a trailing plus is caught: "C4+" leaves an empty last name, which Key
            // refuses.
            while (at <= pitches.size()) {
                const size_t plus = std::min(pitches.find('+', at), pitches.size());
                note.keys.push_back(Key(pitches.substr(at, plus - at), token));
                at = plus + 1;
            }
        }
        beat += note.beats;
        out.push_back(std::move(note));
    }
    return out;
}

std::vector<Note> Accompany(std::string_view text, Accompaniment style) {
    std::vector<Note> out;
    const std::vector<Chord> chords = Chords(text);
    for (const Chord& c : chords) {
        // These may pass 11; Within folds them back.
        const int third = c.root + (c.minor ? 3 : 4), fifth = c.root + 7;
        switch (style) {
            case Accompaniment::Pad:
                // Every chord is squeezed into 53 to 64, inverted where needed, so the harmony
                // moves little: F is 53, 57, 60 and C is 60, 64, 55.
                out.push_back({c.beat, c.beats, {Within(c.root, 53), Within(third, 53), Within(fifth, 53)}});
                break;
            case Accompaniment::Bass: {
                const double root = Within(c.root, 43);
                if (c.beats >= 4.0) {
                    out.push_back({c.beat, 2.0, {root}});
                    // The fifth goes above the root unless that passes 57, then it is taken an
                    // octave lower. C goes 48 to 55, but F goes 53 to 48.
                    out.push_back(
                        {c.beat + 2.0, c.beats - 2.0, {root + 7.0 > 57.0 ? root - 5.0 : root + 7.0}});
                } else {
                    out.push_back({c.beat, c.beats, {root}});
                }
                break;
            }
            case Accompaniment::AfterBeat:
                // A chord of one beat or less adds nothing here. Gaps need no rests, since each
                // note has its own start.
                for (double b = 1.0; b < c.beats; b += 1.0)
                    out.push_back(
                        {c.beat + b, 0.5, {Within(c.root, 55), Within(third, 55), Within(fifth, 55)}});
                break;
            case Accompaniment::Arpeggio: {
                // Starting the search at r + 1 puts third and fifth above the root: C gives 48,
                // 52, 55.
                const double r = Within(c.root, 48), t = Within(third, r + 1), f = Within(fifth, r + 1);
                // Eight eighths fill four beats; a chord of three beats plays the first six.
                const double walk[] = {r, f, r + 12, t + 12, f + 12, t + 12, r + 12, f};
                for (int i = 0; i < static_cast<int>(c.beats * 2.0); ++i)
                    out.push_back({c.beat + 0.5 * i, 0.5, {walk[i % 8]}});
                break;
            }
        }
    }
    // A rest to the end of the last chord, so the part lasts as long as its chords.
    const double end = chords.empty() ? 0.0 : chords.back().beat + chords.back().beats;
    const double played = out.empty() ? 0.0 : out.back().beat + out.back().beats;
    // One "C:4" in after-beats ends at 3.5, so a rest of 0.5 is added; without it Render would
    // reject the part.
    if (played < end) out.push_back({played, end - played, {}});
    return out;
}

Samples Render(const Piece& piece) {
    const double secondsPerBeat = 60.0 / piece.bpm;
    Samples loop = Silence(piece.beats * secondsPerBeat);
    // One generator serves all parts in order and is drawn from once per note, rests included, so
    // adding a note changes the touch of those after it.
    Noise touch(Seed(piece.name));
    for (size_t p = 0; p < piece.parts.size(); ++p) {
        const Part& part = piece.parts[p];
        const double end = part.notes.empty() ? 0.0 : part.notes.back().beat + part.notes.back().beats;
        // Lengths are sums of doubles, so a tiny difference is allowed.
        if (std::abs(end - piece.beats) > 1e-9)
            throw std::invalid_argument(piece.name + ": part " + std::to_string(p + 1) + " lasts " +
                                        std::to_string(end) + " beats, the loop " +
                                        std::to_string(piece.beats));
        for (const Note& note : part.notes) {
            // A player's touch: no two notes quite alike, the first of a bar a little firmer.
            const bool downbeat = std::fmod(note.beat, piece.beatsPerBar) < 1e-9;
            const double velocity = std::min(1.0, 0.82 + 0.12 * touch.Unit() + (downbeat ? 0.08 : 0.0));
            // Worked out from the absolute beat each time, so rounding to whole samples never
            // builds up.
            const size_t at = SamplesIn(note.beat * secondsPerBeat);
            for (double key : note.keys)
                MixWrapped(loop, at,
                           part.play(NoteHz(key + part.transpose), note.beats * secondsPerBeat, velocity),
                           part.gain);
        }
    }
    return loop;
}

}  // namespace synth
