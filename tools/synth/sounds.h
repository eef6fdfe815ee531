#pragma once
// Every sound the synthesiser makes, before its final level is set (main.cpp sets it, and says
// which file each becomes). One-shots return a buffer that starts and ends at silence; loops
// return a circular buffer (dsp.h).

#include "dsp.h"

namespace synth {

// The first sounds, kept as they were made: a bell, a bubble pop, a breath of air.
Samples Chime();
Samples Pop();
Samples Whoosh();

// effects.cpp: what the child's taps sound like.
Samples PeekFirst();
Samples PeekSecond();
Samples PairWon();
Samples TryAgain();
Samples TapRefused();
Samples LevelDone();

// ghosts.cpp: one little voice per ghost kind.
Samples GhostBlob();
Samples GhostBox();
Samples GhostCat();
Samples GhostCloud();
Samples GhostDrop();
Samples GhostHat();
Samples GhostHorns();
Samples GhostSheet();
Samples GhostStar();
Samples GhostTail();

// music.cpp: one calm loop per place, the menu's and the closing celebration's.
Samples MusicBedroom();
Samples MusicKitchen();
Samples MusicGarden();
Samples MusicAttic();
Samples MusicMenu();
Samples MusicClosing();

// ambience.cpp: the quiet sound of each place.
Samples AmbienceBedroom();
Samples AmbienceKitchen();
Samples AmbienceGarden();
Samples AmbienceAttic();

}  // namespace synth
