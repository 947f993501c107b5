// The sequencer: the song tick that walks ticks, rows and the order table, the
// tempo rule, and the preparation of a Player's position and channels.
#pragma once

#include <cstdint>

#include "music/player_state.h"

namespace music {

// One tick: a row start on tick 0, the row's continuing effects on the others.
void songTick(PlayerState& player);

// The start of a row (tick 0): the position a jump, a break or the row before
// led to is taken, and one outside the song or its pattern is brought back
// in. False on the passes a pattern delay repeats, whose cells are not read.
bool enterRow(PlayerState& player);

// The show's row leads to the next row, or at the pattern's end to the next
// order or the restart position, unless a break in it said where.
void leadToNextShowRow(PlayerState& player);

// Stores the tempo and recomputes samplesPerTick at the player's output rate;
// bpm must be at least 1.
void setBpm(PlayerState& player, int32_t bpm);

// Puts the player at order position 0, row 0, tick 0 with the Song's default
// speed and tempo, every voice idle, and clears the channels it uses, each on
// its own voice.
void prepareSequencer(PlayerState& player);

}  // namespace music
