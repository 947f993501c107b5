// Pitch arithmetic: note periods in the linear and the Amiga frequency table,
// the frequency of a period, and the resampling step that plays it.
#pragma once

#include <cstdint>

namespace music {

// The note period of a 0-based note plus relative note, with the sample's
// finetune, in the Song's frequency table.
int32_t linearNotePeriod(uint8_t realNote, int8_t finetune);
int32_t amigaNotePeriod(uint8_t realNote, int8_t finetune);

// The playback frequency in Hz of a period (plus this tick's delta) in the
// Song's frequency table, before the 100 Hz floor.
int64_t periodFrequency(int32_t period, int32_t periodDelta, bool linearTable);

struct VoiceStep {
    uint32_t whole;
    uint32_t fraction;  // units of 2^-32
};

// The 32.32 resampling step for a frequency at an output rate; frequencies below
// 100 Hz play at 100 Hz.
VoiceStep voiceStep(int64_t frequency, int32_t rate);

}  // namespace music
