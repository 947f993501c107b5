// The tracker profile's tick: a row's cells read on its first tick, their
// effects on every tick, then each channel's envelopes, auto-vibrato and voice.
#pragma once

#include "music/player_state.h"

namespace music {

// One tick of every channel. `readRow` is false on the ticks after a row's
// first and on the passes a pattern delay repeats.
void trackerTick(PlayerState& player, bool readRow);

// Where the row that just ended leads (nextOrder and nextRow): the next row,
// or where its jumps, breaks, loops and delays ask.
void endTrackerRow(PlayerState& player);

}  // namespace music
