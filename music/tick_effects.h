// Tick processing: what the replayer does on every tick of a row but the first.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/player_state.h"

namespace music {

void processTickEffects(PlayerState& player);

// One tick of tone portamento: the period moves toward portaTarget by
// 4 x portaSpeed, stopping on it.
void tonePortamentoStep(Channel& channel);

// Moves the channel's volume by `change`, kept within 0..64, and asks the
// voice update for the new volume.
void slideVolume(Channel& channel, int32_t change);

// The volume-column slides that act on every tick of the row, tick 0 included:
// 0x60..0x6F, 0x70..0x7F (volume) and 0xD0..0xDF, 0xE0..0xEF (panning). Other
// values are left alone.
void applyVolumeColumnSlide(Channel& channel, uint8_t value);

// The volume that multi retrigger's change kind (0..15) makes of volume v,
// before clamping.
int32_t retriggerVolume(uint8_t kind, int32_t v);

}  // namespace music
