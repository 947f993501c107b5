// The oscillators of the tracker's vibrato, tremolo and the instrument's
// auto-vibrato: their waveforms over an 8-bit position.
#pragma once

#include <cstdint>

namespace music {

// Vibrato and tremolo waveform numbers (the low two bits of E4x and E7x); bit
// 2 keeps the position when a note starts.
inline constexpr uint8_t waveSine = 0;
inline constexpr uint8_t waveRampDown = 1;
inline constexpr uint8_t waveSquare = 2;
inline constexpr uint8_t waveKeepsPosition = 4;

// The size of the vibrato or tremolo at `position` (0..255, a whole cycle), 0..255
// before the depth scales it; the sign is that of the position as a signed byte.
// The ramp reads its direction from `rampPosition`: the tracker's tremolo ramp
// follows the vibrato's position, not its own, and songs are written to that.
int32_t oscillatorMagnitude(uint8_t waveform, uint8_t position, uint8_t rampPosition);

// The instrument's auto-vibrato types.
inline constexpr uint8_t autoVibratoSine = 0;
inline constexpr uint8_t autoVibratoSquare = 1;
inline constexpr uint8_t autoVibratoRampUp = 2;
inline constexpr uint8_t autoVibratoRampDown = 3;

// The auto-vibrato's value at `position` (0..255, a whole cycle), -64..64, in the
// direction of the period: its sine starts downward in period, upward in pitch.
int32_t autoVibratoWave(uint8_t type, uint8_t position);

}  // namespace music
