// Row processing: reads each channel's cell at the start of a row: note,
// instrument, volume column, key-off, the tick-0 part of the effect.
#include "music/row.h"

#include <algorithm>

#include "music/envelope.h"
#include "music/pitch.h"
#include "music/sequencer.h"
#include "music/tick_effects.h"
#include "music/voice.h"
#include "music/xm_format.h"

namespace music {

int32_t playedChannelCount(const Song& song) {
    return std::clamp<int32_t>(song.channelCount, 0, channelCapacity);
}

const Cell* currentRowCells(const PlayerState& player) {
    const Song& song = player.song;
    if (player.orderPosition < 0 || player.orderPosition >= int32_t(xm::orderTableBytes)) return nullptr;
    const int32_t patternNumber = song.orderTable[player.orderPosition];
    if (!song.patterns || patternNumber >= song.patternCount) return nullptr;
    const Pattern& pattern = song.patterns[patternNumber];
    if (!pattern.cells || player.row < 0 || player.row >= pattern.rowCount) return nullptr;
    return &pattern.cells[static_cast<size_t>(player.row) * song.channelCount];
}

// The break's and the speed's rules are written once, here: the row start
// and the song's length both take them from this.
bool isShowRowControl(const Cell& cell) {
    return cell.effect == effectPatternBreak || cell.effect == effectSetSpeed;
}

void applyShowRowControl(PlayerState& player, const Cell& cell) {
    const Song& song = player.song;
    const int32_t hi = cell.param >> 4;
    const int32_t lo = cell.param & 15;
    switch (cell.effect) {
        case effectPatternBreak: {
            // The digits are taken as decimal without checking them (0x1F is row 25).
            int32_t target = hi * 10 + lo;
            if (target > 63) target = 0;
            int32_t order = player.orderPosition + 1;
            if (order >= song.songLength) order = 0;
            // A target past the end of the pattern it lands in starts that pattern
            // from its top, as a target above 63 does: no row outside the pattern
            // is ever read.
            const int32_t patternNumber = song.orderTable[order];
            if (song.patterns && patternNumber < song.patternCount &&
                target >= song.patterns[patternNumber].rowCount) {
                target = 0;
            }
            player.nextRow = target;
            player.nextOrder = order;
            break;
        }
        case effectSetSpeed:
            if (cell.param < 32) {
                player.speed = cell.param;
            } else {
                setBpm(player, cell.param);
            }
            break;
        default:
            break;
    }
}

namespace {

bool isTonePortamentoCell(const Cell& cell) {
    return cell.effect == effectTonePorta || cell.effect == effectTonePortaVolSlide;
}

bool carriesNote(const Cell& cell) { return cell.note != 0 && cell.note != keyOffNote; }

void tickZeroEffect(PlayerState& player, Channel& ch, const Cell& cell) {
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
        case effectPatternBreak:
        case effectSetSpeed:
            applyShowRowControl(player, cell);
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

void resetChannelForInstrument(Channel& ch, const Sample& s) {
    ch.volume = s.volume;
    ch.panning = s.panning;
    ch.volumeEnvelope.value = 64;
    ch.volumeEnvelope.point = 0;
    ch.volumeEnvelope.tick = 0;
    ch.volumeEnvelope.slope = 0;
    ch.volumeEnvelope.done = 0;
    ch.panningEnvelope.value = 32;
    ch.panningEnvelope.point = 0;
    ch.panningEnvelope.tick = 0;
    ch.panningEnvelope.slope = 0;
    ch.panningEnvelope.done = 0;
    ch.keyOff = 0;
    ch.fadeout = 65536;
    ch.flags |= CH_VOLUME | CH_PANNING;
}

void applyVolumeColumn(Channel& ch, uint8_t v) {
    const int32_t x = v & 15;
    if (v >= volumeColumnSetLowest && v <= volumeColumnSetHighest) {
        ch.volume = v - volumeColumnSetLowest;
        ch.flags |= CH_VOLUME;
        return;
    }
    switch (v >> 4) {
        case volumeColumnSetPanning:
            ch.panning = x * 16;
            ch.flags |= CH_PANNING;
            break;
        case volumeColumnFineDown:
            slideVolume(ch, -x);
            break;
        case volumeColumnFineUp:
            slideVolume(ch, x);
            break;
        case volumeColumnTonePorta:
            if (x != 0) ch.portaSpeed = static_cast<uint8_t>(x * 16);
            ch.portaTarget = ch.notePeriod;
            // The note becomes the target instead of restarting; the frequency is
            // still recomputed from the unchanged period.
            ch.flags &= static_cast<uint8_t>(~CH_TRIGGER);
            break;
        default:
            // The slides act at tick 0 exactly as on later ticks; the rest of
            // the column is outside this player's subset.
            applyVolumeColumnSlide(ch, v);
            break;
    }
}

void processRow(PlayerState& player) {
    const Song& song = player.song;
    player.nextOrder = -1;
    player.nextRow = -1;
    const Cell* cells = currentRowCells(player);
    if (!cells) return;
    const bool linear = (song.flags & linearFrequencyTable) != 0;

    const int32_t count = playedChannelCount(song);
    for (int32_t i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        Channel& ch = player.channels[i];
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
        if (!(in.volumeEnvelope.type & envelopeOn) && ch.keyOff == 1) ch.volumeEnvelope.value = 0;

        tickZeroEffect(player, ch, cell);
        updateVoice(player, ch, s);
    }
}

}  // namespace music
