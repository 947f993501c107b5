// Row processing: reads each channel's cell at the start of a row: note,
// instrument, volume column, key-off, the tick-0 part of the effect.
#include "music/row.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "music/envelope.h"
#include "music/sequencer.h"
#include "music/tick_effects.h"
#include "music/voice.h"

namespace music {

int32_t playedChannelCount(const Song& song) {
    return std::clamp<int32_t>(song.channelCount, 0, channelCapacity);
}

const Cell* currentRowCells(const Song& song) {
    if (song.orderPosition < 0 || song.orderPosition >= 256) return nullptr;
    const int32_t patternNumber = song.orderTable[song.orderPosition];
    if (!song.patterns || patternNumber >= song.patternCount) return nullptr;
    const Pattern& pattern = song.patterns[patternNumber];
    if (!pattern.cells || song.row < 0 || song.row >= pattern.rowCount) return nullptr;
    return &pattern.cells[static_cast<size_t>(song.row) * song.channelCount];
}

int32_t linearNotePeriod(uint8_t realNote, int8_t finetune) {
    return 7680 - 64 * realNote - finetune / 2;
}

namespace {

// Amiga periods, the way XM trackers map notes onto them: C-4 at finetune 0 is
// period 1712 (8363 Hz through 14317056 / period), each octave halves the period,
// and a finetune step is 1/128 semitone. One octave is tabulated in 1/128
// semitones, with six extra bits so the per-octave shift rounds well; C-0 is
// 16 x 1712.
constexpr int32_t amigaStepsPerOctave = 12 * 128;
constexpr int32_t amigaExtraBits = 6;

const std::array<uint32_t, amigaStepsPerOctave> amigaOctave = [] {
    std::array<uint32_t, amigaStepsPerOctave> table{};
    for (int32_t r = 0; r < amigaStepsPerOctave; ++r) {
        const double period = 16.0 * 1712.0 * std::exp2(-static_cast<double>(r) / amigaStepsPerOctave);
        table[r] = static_cast<uint32_t>(std::lround(period * (1 << amigaExtraBits)));
    }
    return table;
}();

bool isTonePortamentoCell(const Cell& cell) {
    return cell.effect == effectTonePorta || cell.effect == effectTonePortaVolSlide;
}

bool carriesNote(const Cell& cell) { return cell.note != 0 && cell.note != keyOffNote; }

void tickZeroEffect(Song& song, Channel& ch, const Cell& cell) {
    const int32_t hi = cell.param >> 4;
    const int32_t lo = cell.param & 15;
    switch (cell.effect) {
        case effectPortaUp:
            if (cell.param != 0) ch.portaUpSpeed = cell.param;
            break;
        case effectPortaDown:
            if (cell.param != 0) ch.portaDownSpeed = cell.param;
            break;
        case effectTonePorta:
            if (cell.param != 0) ch.portaSpeed = cell.param;
            ch.portaTarget = ch.notePeriod;
            ch.flags &= static_cast<uint8_t>(~(CH_TRIGGER | CH_FREQUENCY));
            break;
        case effectSetPanning:
            ch.panning = cell.param;
            ch.flags |= CH_PANNING;
            break;
        case effectVolumeSlide:
            if (cell.param != 0) ch.volSlideParam = cell.param;
            break;
        case effectPatternBreak: {
            // The digits are taken as decimal without checking them (0x1F is row 25).
            int32_t target = hi * 10 + lo;
            if (target > 63) target = 0;
            int32_t order = song.orderPosition + 1;
            if (order >= song.songLength) order = 0;
            // A target past the end of the pattern it lands in starts that pattern
            // from its top, as a target above 63 does: no row outside the pattern
            // is ever read.
            const int32_t patternNumber = song.orderTable[order];
            if (song.patterns && patternNumber < song.patternCount &&
                target >= song.patterns[patternNumber].rowCount) {
                target = 0;
            }
            song.nextRow = target;
            song.nextOrder = order;
            break;
        }
        case effectSetSpeed:
            if (cell.param < 32) {
                song.speed = cell.param;
            } else {
                setBpm(song, cell.param);
            }
            break;
        case effectMultiRetrig:
            if (cell.param != 0) {
                ch.retrigVolumeChange = static_cast<uint8_t>(hi);
                ch.retrigInterval = static_cast<uint8_t>(lo);
            }
            break;
        default:
            // Arpeggio acts on the later ticks only; key-off is handled with the
            // key-off note; everything else is outside this player's subset.
            break;
    }
}

}  // namespace

int32_t amigaNotePeriod(uint8_t realNote, int8_t finetune) {
    const int32_t steps = realNote * 128 + finetune;  // -128 .. 32767
    // Floor division, so a negative finetune on C-0 lands in the octave below.
    const int32_t octave = (steps + amigaStepsPerOctave) / amigaStepsPerOctave - 1;
    const int32_t r = steps - octave * amigaStepsPerOctave;
    const int32_t shift = octave + amigaExtraBits;  // >= 5
    const uint32_t period = (amigaOctave[r] + (1u << (shift - 1))) >> std::min(shift, 31);
    // The highest notes would round to period 0, which has no frequency.
    return std::max<int32_t>(static_cast<int32_t>(period), 1);
}

void resetChannelForInstrument(Channel& ch, const Sample& s) {
    ch.volume = s.volume;
    ch.panning = s.panning;
    ch.volEnvValue = 64;
    ch.volEnvPoint = 0;
    ch.volEnvTick = 0;
    ch.volEnvSlope = 0;
    ch.volEnvDone = 0;
    ch.panEnvValue = 32;
    ch.panEnvPoint = 0;
    ch.panEnvTick = 0;
    ch.panEnvSlope = 0;
    ch.panEnvDone = 0;
    ch.keyOff = 0;
    ch.fadeout = 65536;
    ch.flags |= CH_VOLUME | CH_PANNING;
}

void applyVolumeColumn(Channel& ch, uint8_t v) {
    const int32_t x = v & 15;
    if (v >= 0x10 && v <= 0x50) {
        ch.volume = v - 0x10;
        ch.flags |= CH_VOLUME;
    } else if (v >= 0xC0 && v <= 0xCF) {
        ch.panning = x * 16;
        ch.flags |= CH_PANNING;
    } else if (v >= 0x80 && v <= 0x8F) {
        ch.volume = std::max(ch.volume - x, 0);
        ch.flags |= CH_VOLUME;
    } else if (v >= 0x90 && v <= 0x9F) {
        ch.volume = std::min(ch.volume + x, 64);
        ch.flags |= CH_VOLUME;
    } else if (v >= 0xF0) {
        if (x != 0) ch.portaSpeed = static_cast<uint8_t>(x * 16);
        ch.portaTarget = ch.notePeriod;
        // The note becomes the target instead of restarting; the frequency is
        // still recomputed from the unchanged period.
        ch.flags &= static_cast<uint8_t>(~CH_TRIGGER);
    } else {
        // 0x60..0x7F and 0xD0..0xEF act at tick 0 exactly as on later ticks.
        applyVolumeColumnSlide(ch, v);
    }
}

void processRow(Song& song) {
    song.nextOrder = -1;
    song.nextRow = -1;
    const Cell* cells = currentRowCells(song);
    if (!cells) return;
    const bool linear = (song.flags & linearFrequencyTable) != 0;

    const int32_t count = playedChannelCount(song);
    for (int32_t i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        Channel& ch = channels[i];
        const bool tonePorta = isTonePortamentoCell(cell);

        if (cell.instrument != 0 && !tonePorta) ch.instrument = static_cast<uint8_t>(cell.instrument - 1);
        if (carriesNote(cell) && !tonePorta) ch.note = static_cast<uint8_t>(cell.note - 1);

        const SampleLookup found = lookupSample(song, ch);
        const Instrument& in = *found.instrument;
        const Sample& s = *found.sample;

        ch.flags = 0;
        if (carriesNote(cell)) {
            ch.realNote = static_cast<uint8_t>(cell.note - 1 + s.relativeNote);
            ch.notePeriod = linear ? linearNotePeriod(ch.realNote, s.finetune)
                                   : amigaNotePeriod(ch.realNote, s.finetune);
            if (!tonePorta) ch.period = ch.notePeriod;
            ch.flags = CH_TRIGGER;
        }
        ch.periodDelta = 0;
        ch.flags |= CH_FREQUENCY | CH_VOLUME;

        if (cell.instrument != 0) resetChannelForInstrument(ch, s);
        if (cell.volume != 0) applyVolumeColumn(ch, cell.volume);
        if (cell.note == keyOffNote || cell.effect == effectKeyOff) ch.keyOff = 1;

        advanceEnvelopesAndFadeout(ch, in);
        // A released note of an instrument without volume envelope is cut at once.
        if (!(in.volEnvType & envelopeOn) && ch.keyOff == 1) ch.volEnvValue = 0;

        tickZeroEffect(song, ch, cell);
        updateVoice(ch, s, song);
    }
}

}  // namespace music
