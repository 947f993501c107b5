// Row processing: what the replayer does at tick 0 of every row.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/player.h"
#include "music/song.h"

namespace music {

// Effect numbers of the subset this player acts on (XM numbering, A = 10).
inline constexpr uint8_t effectArpeggio = 0;
inline constexpr uint8_t effectPortaUp = 1;
inline constexpr uint8_t effectPortaDown = 2;
inline constexpr uint8_t effectTonePorta = 3;
inline constexpr uint8_t effectTonePortaVolSlide = 5;
inline constexpr uint8_t effectSetPanning = 8;
inline constexpr uint8_t effectVolumeSlide = 10;
inline constexpr uint8_t effectPatternBreak = 13;
inline constexpr uint8_t effectSetSpeed = 15;
inline constexpr uint8_t effectKeyOff = 20;
inline constexpr uint8_t effectMultiRetrig = 27;

// Volume-column bytes: 0x10..0x50 set the volume; above that the high nibble
// names the command and the low nibble is its value.
inline constexpr uint8_t volumeColumnSetLowest = 0x10;
inline constexpr uint8_t volumeColumnSetHighest = 0x50;
inline constexpr uint8_t volumeColumnSlideDown = 0x6;
inline constexpr uint8_t volumeColumnSlideUp = 0x7;
inline constexpr uint8_t volumeColumnFineDown = 0x8;
inline constexpr uint8_t volumeColumnFineUp = 0x9;
inline constexpr uint8_t volumeColumnSetPanning = 0xC;
inline constexpr uint8_t volumeColumnPanningSlideLeft = 0xD;
inline constexpr uint8_t volumeColumnPanningSlideRight = 0xE;
inline constexpr uint8_t volumeColumnTonePorta = 0xF;

void processRow(Player& player);

// The defaults a cell's instrument number brings: the sample's volume and
// panning, fresh envelopes, no release, full fade-out.
void resetChannelForInstrument(Channel& channel, const Sample& sample);

// The tick-0 meaning of a non-zero volume-column byte.
void applyVolumeColumn(Channel& channel, uint8_t value);

// The current row's cells (channelCount of them), or null when the current
// pattern has no cell storage or the row lies outside it.
const Cell* currentRowCells(const Player& player);

// Channels of the Song that have a Channel record.
int32_t playedChannelCount(const Song& song);

}  // namespace music
