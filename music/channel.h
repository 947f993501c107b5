// Per-channel replay state: the Channel record, its request flags to
// the voice update, the empty Instrument and the sample lookup.
#pragma once

#include <cstdint>

#include "music/song.h"
#include "music/voice.h"

namespace music {

// Requests to the voice update, cleared at the start of every tick.
inline constexpr uint8_t CH_FREQUENCY = 0x01;
inline constexpr uint8_t CH_VOLUME = 0x02;
inline constexpr uint8_t CH_PANNING = 0x04;
inline constexpr uint8_t CH_TRIGGER = 0x08;

struct Channel {
    uint8_t note = 0;  // 0..95, cell note - 1
    uint8_t flags = 0;
    Voice* voice = nullptr;
    int32_t period = 0;
    int32_t volume = 0;       // 0..64
    int32_t panning = 0;      // 0..255, not clamped here (the voice update clamps)
    int32_t periodDelta = 0;  // this tick only (arpeggio)
    int32_t volEnvTick = 0;
    int32_t volEnvPoint = 0;
    int32_t volEnvCurrent = 0;  // 16.16
    int32_t volEnvValue = 0;    // 0..64
    int32_t volEnvSlope = 0;    // 16.16 per tick
    uint8_t volEnvDone = 0;
    int32_t panEnvTick = 0;
    int32_t panEnvPoint = 0;
    int32_t panEnvCurrent = 0;
    int32_t panEnvValue = 0;    // 0..64, 32 = no change
    int32_t panEnvSlope = 0;
    uint8_t panEnvDone = 0;
    int32_t fadeout = 0;        // 65536 = full
    uint8_t keyOff = 0;
    uint8_t instrument = 0;     // 0-based
    uint8_t realNote = 0;       // 8-bit arithmetic on purpose
    int32_t notePeriod = 0;
    uint8_t portaDownSpeed = 0;
    uint8_t portaUpSpeed = 0;
    uint8_t volSlideParam = 0;
    uint8_t retrigVolumeChange = 0;
    uint8_t retrigInterval = 0;
    int32_t portaTarget = 0;
    uint8_t portaSpeed = 0;
};

// The Channel records a Player holds: no module has more channels.
inline constexpr int channelCapacity = 32;

// All zero, never written: stands in for instrument numbers beyond the module's.
extern const Instrument emptyInstrument;

struct SampleLookup {
    const Instrument* instrument;
    const Sample* sample;
};

// The instrument and sample a channel's instrument number and note select; the
// empty ones for numbers and notes the module does not have.
SampleLookup lookupSample(const Song& song, const Channel& channel);

}  // namespace music
