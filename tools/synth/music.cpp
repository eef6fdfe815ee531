// The music loops: calm, in major keys (the attic's minor one is curious, not dark), melodies in
// a child's singing range or a little above, soft accompaniment, a little room around it all.

#include <string>

#include "score.h"
#include "sounds.h"

namespace synth {
namespace {

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text + " ";
    return out;
}

// A shaker on every off-eighth, for `bars` bars of four.
std::vector<Note> OffEighths(int bars) { return Line(Repeat("-:0.5 C4:0.5", bars * 4)); }

// The piece played in a room of `roomSize` (0..1), `roomWet` of the room heard.
Samples InARoom(const Piece& piece, double roomSize, double roomWet) {
    Samples s = Render(piece);
    HighPass(s, 40.0, true);
    Reverb(s, roomSize, roomWet, true);
    return s;
}

}  // namespace

// A lullaby in three, a music box over a harp and a pad.
Samples MusicBedroom() {
    const char* chords = "F:3 C:3 Dm:3 Bb:3 F:3 C:3 Bb:3 F:3 F:3 Bb:3 F:3 C:3 Dm:3 Bb:3 C:3 F:3";
    const Piece piece{
        "bedroom",
        78.0,
        3,
        48,
        {{&MusicBox, 0.5,
          Line("C6:2 A5:1 G5:2 E5:1 F5:1 A5:1 D6:1 C6:3 C6:2 A5:1 G5:1 A5:1 G5:1 F5:1 D5:1 C5:1 F5:3 "
               "A5:1 C6:1 F6:1 D6:2 C6:1 A5:2 F5:1 G5:3 A5:1 F5:1 D5:1 D5:1 F5:1 Bb5:1 A5:2 G5:1 F5:3")},
         {&Pluck, 0.14, Accompany(chords, Accompaniment::Arpeggio)},
         {&Pad, 0.12, Accompany(chords, Accompaniment::Pad)},
         {&Bass, 0.22, Accompany(chords, Accompaniment::Bass)}}};
    return InARoom(piece, 0.6, 0.3);
}

// A busy, happy kitchen: marimba tune, plucked after-beats, a bass and a shaker.
Samples MusicKitchen() {
    const char* chords =
        "C:4 Am:4 F:4 G:4 C:4 Am:4 Dm:2 G:2 C:4 F:4 G:4 Em:2 Am:2 Dm:2 G:2 C:4 Am:4 F:2 G:2 C:4";
    const Piece piece{
        "kitchen",
        104.0,
        4,
        64,
        {{&Marimba, 0.5,
          Line("E5:0.5 G5:0.5 C6:1 G5:1 E5:1 A5:1 C6:0.5 A5:0.5 E5:2 F5:0.5 A5:0.5 C6:1 A5:1 F5:1 "
               "G5:1 B5:1 D6:2 E6:1 D6:0.5 C6:0.5 G5:1 E5:1 A5:0.5 G5:0.5 A5:0.5 C6:0.5 E6:2 "
               "D6:1 C6:1 B5:1 D6:1 C6:2 -:2 "
               "A5:1 C6:1 F6:2 D6:1 B5:1 G5:2 E5:0.5 G5:0.5 B5:1 A5:0.5 C6:0.5 E6:1 F5:1 A5:1 G5:1 B5:1 "
               "C6:0.5 E6:0.5 G6:1 E6:1 C6:1 A5:1 E5:1 A5:1 C6:1 C6:1 A5:1 B5:1 D6:1 C6:2 G5:1 -:1")},
         {&Pluck, 0.1, Accompany(chords, Accompaniment::AfterBeat)},
         {&Bass, 0.3, Accompany(chords, Accompaniment::Bass)},
         {&Shaker, 0.06, OffEighths(16)}}};
    return InARoom(piece, 0.4, 0.18);
}

// Out in the garden: an ocarina over a plucked arpeggio, as if someone were strolling.
Samples MusicGarden() {
    const char* chords = "G:4 Em:4 C:4 D:4 G:4 Em:4 C:2 D:2 G:4 C:4 D:4 Em:2 C:2 D:4";
    const Piece piece{
        "garden",
        92.0,
        4,
        48,
        {{&Ocarina, 0.32,
          Line("D5:2 B4:1 D5:1 E5:3 G5:1 E5:2 D5:1 C5:1 D5:3 -:1 G5:2 F#5:1 E5:1 D5:2 B4:2 "
               "C5:1 E5:1 F#5:1 A5:1 G5:4 E5:1 G5:1 E5:1 C5:1 D5:1 F#5:1 A5:2 G5:2 E5:2 F#5:2 D5:1 -:1")},
         {&Pluck, 0.15, Accompany(chords, Accompaniment::Arpeggio)},
         {&Pad, 0.08, Accompany(chords, Accompaniment::Pad)},
         {&Bass, 0.22, Accompany(chords, Accompaniment::Bass)}}};
    return InARoom(piece, 0.5, 0.22);
}

// Up in the attic: curious, tiptoeing, a music box with an echo among the rafters.
Samples MusicAttic() {
    const char* chords = "Am:4 F:4 C:4 G:4 Am:4 F:4 Dm:4 E:4";
    const Piece piece{"attic",
                      70.0,
                      4,
                      32,
                      {{&MusicBox, 0.45,
                        Line("E5:1 A5:1 C6:1 B5:1 A5:2 F5:2 G5:1 E5:1 C5:1 E5:1 D5:3 -:1 "
                             "E5:1 A5:1 C6:1 E6:1 D6:2 C6:1 A5:1 F5:1 A5:1 D6:1 C6:1 B5:2 G#5:2")},
                       {&Pluck, 0.08, Accompany(chords, Accompaniment::AfterBeat)},
                       {&Pad, 0.14, Accompany(chords, Accompaniment::Pad)},
                       {&Bass, 0.22, Accompany(chords, Accompaniment::Bass)}}};
    Samples s = Render(piece);
    HighPass(s, 40.0, true);
    Echo(s, 0.75 * 60.0 / piece.bpm, 0.35, 0.3, true);
    Reverb(s, 0.6, 0.28, true);
    return s;
}

// The menu: bright and inviting, it says "come and play".
Samples MusicMenu() {
    const char* chords = "D:4 Bm:4 G:4 A:4 D:4 Bm:4 G:2 A:2 D:4 G:4 A:4 Bm:2 G:2 A:4";
    const Piece piece{
        "menu",
        100.0,
        4,
        48,
        {{&Marimba, 0.45,
          Line("F#5:1 A5:1 D6:1 A5:1 B5:1.5 A5:0.5 F#5:2 G5:1 B5:1 D6:1 B5:1 A5:1 C#6:1 E6:2 "
               "F#6:1 E6:0.5 D6:0.5 A5:1 F#5:1 B5:0.5 A5:0.5 B5:0.5 D6:0.5 F#6:2 "
               "G6:1 F#6:0.5 E6:0.5 C#6:1 E6:1 D6:2 -:2 "
               "B5:1 G5:1 B5:1 D6:1 C#6:1 A5:1 E5:2 D6:1 B5:1 B5:0.5 A5:0.5 G5:1 A5:1 C#6:1 E6:1 -:1")},
         {&Pluck, 0.11, Accompany(chords, Accompaniment::AfterBeat)},
         {&Bass, 0.28, Accompany(chords, Accompaniment::Bass)},
         {&Shaker, 0.045, OffEighths(12)}}};
    return InARoom(piece, 0.4, 0.2);
}

// The closing celebration: the same soft instruments, livelier, with sparkles at the turns.
Samples MusicClosing() {
    const char* chords = "C:4 F:4 G:4 C:4 Am:4 F:4 G:4 G:4 C:4 F:4 G:4 C:4";
    const std::vector<Note> tune = Line(
        "C5:0.5 E5:0.5 G5:1 E5:0.5 G5:0.5 C6:1 A5:1 F5:1 C5:2 B4:0.5 D5:0.5 G5:1 F5:1 D5:1 E5:2 C5:2 "
        "A4:0.5 C5:0.5 E5:1 A5:1 E5:1 F5:1 E5:1 D5:1 C5:1 D5:1 E5:1 F5:1 G5:1 G5:2 -:2 "
        "C5:0.5 E5:0.5 G5:1 C6:2 A5:1 G5:1 F5:1 A5:1 G5:1 F5:1 E5:1 D5:1 C5:2 -:1 G4:1");
    const Piece piece{
        "closing",
        112.0,
        4,
        48,
        {{&Marimba, 0.45, tune},
         {&Bell, 0.12, tune, 12},
         {&MusicBox, 0.12,
          Line("-:15 G6:0.25 A6:0.25 C7:0.25 E7:0.25 -:15 G6:0.25 A6:0.25 C7:0.25 E7:0.25 -:16")},
         {&Pluck, 0.11, Accompany(chords, Accompaniment::AfterBeat)},
         {&Pad, 0.07, Accompany(chords, Accompaniment::Pad)},
         {&Bass, 0.28, Accompany(chords, Accompaniment::Bass)},
         {&Shaker, 0.06, OffEighths(12)}}};
    return InARoom(piece, 0.45, 0.22);
}

}  // namespace synth
