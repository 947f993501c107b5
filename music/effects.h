// The tracker profile's effects, one function each, named for the effect: what
// each does on the first tick of its row and on the ticks after it.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/player_state.h"
#include "music/song.h"

namespace music {

// Effect numbers (XM numbering: 0-9, then A = 10 .. Z = 35).
enum EffectNumber : uint8_t {
    effectArpeggio = 0x00,
    effectPortaUp = 0x01,
    effectPortaDown = 0x02,
    effectTonePorta = 0x03,
    effectVibrato = 0x04,
    effectTonePortaVolSlide = 0x05,
    effectVibratoVolSlide = 0x06,
    effectTremolo = 0x07,
    effectSetPanning = 0x08,
    effectSampleOffset = 0x09,
    effectVolumeSlide = 0x0A,
    effectPositionJump = 0x0B,
    effectSetVolume = 0x0C,
    effectPatternBreak = 0x0D,
    effectExtended = 0x0E,  // Exy: x names the command, y is its value
    effectSetSpeed = 0x0F,
    effectSetGlobalVolume = 0x10,     // G
    effectGlobalVolumeSlide = 0x11,   // H
    effectKeyOff = 0x14,              // K
    effectSetEnvelopePosition = 0x15, // L
    effectPanningSlide = 0x19,        // P
    effectMultiRetrig = 0x1B,         // R
    effectTremor = 0x1D,              // T
    effectExtraFinePorta = 0x21,      // X: X1y up, X2y down
};

// The commands of Exy.
enum ExtendedCommand : uint8_t {
    extendedFinePortaUp = 0x1,
    extendedFinePortaDown = 0x2,
    extendedGlissando = 0x3,
    extendedVibratoWaveform = 0x4,
    extendedSetFinetune = 0x5,
    extendedPatternLoop = 0x6,
    extendedTremoloWaveform = 0x7,
    extendedRetrigger = 0x9,
    extendedFineVolumeUp = 0xA,
    extendedFineVolumeDown = 0xB,
    extendedNoteCut = 0xC,
    extendedNoteDelay = 0xD,
    extendedPatternDelay = 0xE,
};

// Volume-column bytes: 0x10..0x50 set the volume; above that the high nibble
// names the command and the low nibble is its value.
inline constexpr uint8_t volumeColumnSetLowest = 0x10;
inline constexpr uint8_t volumeColumnSetHighest = 0x50;
inline constexpr uint8_t volumeColumnSlideDown = 0x6;
inline constexpr uint8_t volumeColumnSlideUp = 0x7;
inline constexpr uint8_t volumeColumnFineDown = 0x8;
inline constexpr uint8_t volumeColumnFineUp = 0x9;
inline constexpr uint8_t volumeColumnVibratoSpeed = 0xA;
inline constexpr uint8_t volumeColumnVibrato = 0xB;
inline constexpr uint8_t volumeColumnSetPanning = 0xC;
inline constexpr uint8_t volumeColumnPanningSlideLeft = 0xD;
inline constexpr uint8_t volumeColumnPanningSlideRight = 0xE;
inline constexpr uint8_t volumeColumnTonePorta = 0xF;

// What an effect acts on: the player (for the tempo, the global volume and the
// row jumps), the channel, the cell's parameter and which tick it is.
struct EffectContext {
    PlayerState& player;
    Channel& channel;
    uint8_t param;
    bool firstTick;
    uint8_t volumeColumn = 0;  // the cell's, which multi-retrigger reads
};

// The cell's effect on this tick, first tick or later.
void applyEffect(const EffectContext& context, uint8_t effect);

// Whether the tracker's first tick of a row reads the cell's effect for where
// the song goes or how fast: a jump, a break, the speed or tempo, a pattern
// loop or delay. Nothing else moves the song's position or its pace.
bool isTrackerRowControl(const Cell& cell);

// Those effects' first tick, exactly as applyEffect takes them: the song's
// length is measured row by row with this alone.
void applyTrackerRowControl(PlayerState& player, Channel& channel, const Cell& cell);

// The cell's volume column on this tick.
void applyVolumeColumnCommand(const EffectContext& context, uint8_t volumeByte);

// Whether an Exy cell delays its note (EDx with x above 0).
inline bool delaysNote(const Cell& cell) {
    return cell.effect == effectExtended && (cell.param >> 4) == extendedNoteDelay &&
           (cell.param & 15) != 0;
}

// Whether the cell slides to its note instead of starting it.
inline bool slidesToNote(const Cell& cell) {
    return cell.effect == effectTonePorta || cell.effect == effectTonePortaVolSlide ||
           (cell.volume >> 4) == volumeColumnTonePorta;
}

// Sets the channel's volume, kept within 0..64; a slide's step.
void setTrackerVolume(Channel& channel, int32_t volume);
// The same for a volume set outright (a cut, Cxx, the volume column's
// values), which is heard at once rather than glided to over the tick.
void setTrackerVolumeAtOnce(Channel& channel, int32_t volume);

// Releases the note: the envelopes leave their sustain and the fade-out
// starts; an instrument without a volume envelope falls silent at once.
void releaseNote(Channel& channel, const Instrument& instrument);

// Starts the channel's note again from the sample's start, as retriggers do.
void retriggerNote(Channel& channel);

}  // namespace music
