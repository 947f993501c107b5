// Row processing: what the replayer does at tick 0 of every row.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/effects.h"
#include "music/player_state.h"
#include "music/song.h"

namespace music {

void processRow(PlayerState& player);

// Whether the show's row start reads the cell's effect for where the song
// goes or how fast (a break, the speed or tempo); no other effect of the show
// moves the song's position or its pace.
bool isShowRowControl(const Cell& cell);

// Those effects' tick-0 part, as processRow takes them.
void applyShowRowControl(PlayerState& player, const Cell& cell);

// The defaults a cell's instrument number brings: the sample's volume and
// panning, fresh envelopes, no release, full fade-out.
void resetChannelForInstrument(Channel& channel, const Sample& sample);

// The tick-0 meaning of a non-zero volume-column byte.
void applyVolumeColumn(Channel& channel, uint8_t value);

// The current row's cells (channelCount of them), or null when the current
// pattern has no cell storage or the row lies outside it.
const Cell* currentRowCells(const PlayerState& player);

// Channels of the Song that have a Channel record.
int32_t playedChannelCount(const Song& song);

}  // namespace music
