// The sequencer: the song tick that walks ticks, rows and the order table, the
// tempo rule, and the preparation of a Song and the Channel table for playback.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/song.h"

namespace music {

// One tick: a row start on tick 0, the row's continuing effects on the others.
void songTick(Song& song);

// Stores the tempo and recomputes samplesPerTick at the output rate (mixRate);
// bpm must be at least 1.
void setBpm(Song& song, int32_t bpm);

// Puts the Song at order position 0, row 0, tick 0 with its default speed and
// tempo, and clears the channels it uses, each on its own voice. Called by the
// start of playback before the first block is mixed.
void prepareSequencer(Song& song);

}  // namespace music
