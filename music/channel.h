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

// Where a channel stands in one of its instrument's envelopes.
struct EnvelopeState {
    int32_t tick = 0;
    int32_t point = 0;    // the next point to reach
    int32_t current = 0;  // 16.16
    int32_t value = 0;
    int32_t slope = 0;    // 16.16 per tick
    uint8_t done = 0;
};

// What the tracker's effects remember from row to row: the last non-zero
// parameter of each effect that has a memory, the oscillators, the counters.
struct EffectMemory {
    uint8_t finePortaUp = 0;
    uint8_t finePortaDown = 0;
    uint8_t extraFinePortaUp = 0;
    uint8_t extraFinePortaDown = 0;
    uint8_t fineVolumeUp = 0;
    uint8_t fineVolumeDown = 0;
    uint8_t panningSlide = 0;
    uint8_t globalVolumeSlide = 0;
    uint8_t vibratoSpeed = 0;  // position steps per tick (the parameter times 4)
    uint8_t vibratoDepth = 0;
    uint8_t tremoloSpeed = 0;
    uint8_t tremoloDepth = 0;
    uint8_t sampleOffset = 0;  // 256-frame units
    uint8_t tremor = 0;        // on ticks - 1 in the high nibble, off ticks - 1 in the low
    bool glissando = false;
};

// The instrument's auto-vibrato as it stands for the current note.
struct AutoVibratoState {
    uint8_t position = 0;
    int32_t depth = 0;      // 8.8, grows to the instrument's depth over its sweep
    int32_t sweepStep = 0;  // 8.8 per tick; 0 once the depth is reached
};

struct TrackerChannel {
    const Sample* sample = nullptr;  // the sample the last note started
    int32_t heardPeriod = 0;   // this tick's period after arpeggio, vibrato and auto-vibrato
    int32_t stepPeriod = 0;    // the period the voice's step was last worked out for
    int32_t heardVolume = 0;   // this tick's volume after tremolo and tremor
    int32_t tremoloDelta = 0;  // this tick only
    bool tremorMuted = false;  // this tick only
    bool volumeAtOnce = false; // this tick's volume was set, not slid: no glide
    int32_t globalVolumeHeard = 0;  // the global volume the voice last had
    int32_t vibratoOffset = 0; // period units; kept between ticks as the tracker keeps it
    bool vibratoThisRow = false;
    int32_t arpeggioOffset = 0;
    uint32_t startFrame = 0;   // where the next triggered note starts (sample offset)
    bool startPastEnd = false; // a sample offset beyond the sample: the note is silent
    int8_t finetune = 0;
    uint8_t waveforms = 0;     // vibrato in the low nibble, tremolo in the high; bit 2 keeps the position
    uint8_t vibratoPosition = 0;
    uint8_t tremoloPosition = 0;
    uint8_t tremorPosition = 0;  // bit 7: in the off phase; the rest: ticks left in it
    uint8_t retrigCount = 0;
    uint8_t loopRow = 0;       // pattern loop start
    uint8_t loopCount = 0;
    Cell delayedCell;          // a cell whose note waits for its tick
    bool noteDelayed = false;
    EffectMemory memory;
    AutoVibratoState autoVibrato;
};

struct Channel {
    uint8_t note = 0;  // 0..95, cell note - 1
    uint8_t flags = 0;
    Voice* voice = nullptr;
    int32_t period = 0;
    int32_t volume = 0;       // 0..64
    int32_t panning = 0;      // 0..255, not clamped here (the voice update clamps)
    int32_t periodDelta = 0;  // this tick only (arpeggio)
    EnvelopeState volumeEnvelope;   // value 0..64
    EnvelopeState panningEnvelope;  // value 0..64, 32 = no change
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

    // Only the tracker profile reads what follows.
    TrackerChannel tracker;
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
