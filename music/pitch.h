// Pitch arithmetic: note periods in the linear and the Amiga frequency table,
// the frequency of a period, and the resampling step that plays it.
#pragma once

#include <cstdint>

namespace music {

// Linear periods fall by this much a semitone (768 an octave).
inline constexpr int32_t periodUnitsPerSemitone = 64;
// A slide parameter moves the period by this many units a tick (an extra-fine
// slide by one).
inline constexpr int32_t portamentoFactor = 4;
// The show's upward slides stop at this period.
inline constexpr int32_t showPeriodFloor = 56;
// The tracker keeps slid periods within these.
inline constexpr int32_t trackerPeriodFloor = 1;
inline constexpr int32_t trackerPeriodCeiling = 31999;

// The note period of a 0-based note plus relative note, with the sample's
// finetune, in the Song's frequency table.
int32_t linearNotePeriod(uint8_t realNote, int8_t finetune);
int32_t amigaNotePeriod(uint8_t realNote, int8_t finetune);

// The playback frequency in Hz of a period (plus this tick's delta) in the
// Song's frequency table, before the 100 Hz floor.
int64_t periodFrequency(int32_t period, int32_t periodDelta, bool linearTable);

// The period `semitones` above (or below, when negative) `period` in the
// Song's frequency table.
int32_t transposePeriod(int32_t period, int32_t semitones, bool linearTable);

// The period of the highest note (of the given finetune) whose pitch is not
// above that of `period`: what glissando plays while a tone portamento slides.
int32_t notePeriodAtOrBelow(int32_t period, int8_t finetune, bool linearTable);

// The tracker's frequency of a period: on the Amiga table exactly 8363 Hz at
// period 1712 (the show's constant is a little lower).
int64_t trackerPeriodFrequency(int32_t period, bool linearTable);

struct VoiceStep {
    uint32_t whole;
    uint32_t fraction;  // units of 2^-32
};

// The 32.32 resampling step for a frequency at an output rate; frequencies below
// 100 Hz play at 100 Hz.
VoiceStep voiceStep(int64_t frequency, int32_t rate);

}  // namespace music
