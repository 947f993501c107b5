// The tracker profile's notes and instruments: how a cell starts, slides to or
// releases a note, what an instrument number resets, and the delayed note.
#include "music/tracker_row.h"

#include "music/arithmetic.h"
#include "music/effects.h"
#include "music/envelope.h"
#include "music/pitch.h"
#include "music/row.h"
#include "music/voice.h"
#include "music/waveforms.h"

namespace music {

namespace {

// What a note or an instrument number restarts: the envelopes, the fade-out,
// the release and the auto-vibrato's sweep.
void restartInstrument(Channel& ch, const Instrument& in) {
    ch.volumeEnvelope = EnvelopeState{};
    ch.volumeEnvelope.value = 64;
    ch.panningEnvelope = EnvelopeState{};
    ch.panningEnvelope.value = 32;
    ch.fadeout = 65536;
    ch.keyOff = 0;
    AutoVibratoState& vibrato = ch.tracker.autoVibrato;
    vibrato.position = 0;
    if (in.vibratoSweep != 0) {
        vibrato.depth = 0;
        vibrato.sweepStep = (in.vibratoDepth << 8) / in.vibratoSweep;
    } else {
        vibrato.depth = in.vibratoDepth << 8;
        vibrato.sweepStep = 0;
    }
}

int32_t notePeriod(const PlayerState& player, uint8_t realNote, int8_t finetune) {
    return (player.song.flags & linearFrequencyTable) ? linearNotePeriod(realNote, finetune)
                                                       : amigaNotePeriod(realNote, finetune);
}

void startNote(PlayerState& player, Channel& ch, const Cell& cell) {
    TrackerChannel& t = ch.tracker;
    ch.note = static_cast<uint8_t>(cell.note - 1);
    const SampleLookup found = lookupSample(player.song, ch);
    const Sample& s = *found.sample;
    t.sample = &s;
    const bool setsFinetune =
        cell.effect == effectExtended && (cell.param >> 4) == extendedSetFinetune;
    t.finetune = setsFinetune ? static_cast<int8_t>((cell.param & 15) * 16 - 128) : s.finetune;
    ch.realNote = static_cast<uint8_t>(cell.note - 1 + s.relativeNote);
    ch.notePeriod = notePeriod(player, ch.realNote, t.finetune);
    ch.period = ch.notePeriod;
    t.vibratoOffset = 0;
    if (!(t.waveforms & waveKeepsPosition)) t.vibratoPosition = 0;
    if (!((t.waveforms >> 4) & waveKeepsPosition)) t.tremoloPosition = 0;
    t.retrigCount = 0;
    t.tremorPosition = 0;
    t.startFrame = 0;
    t.startPastEnd = false;
    if (cell.effect == effectSampleOffset) {
        if (cell.param != 0) t.memory.sampleOffset = cell.param;
        t.startFrame = t.memory.sampleOffset * 256u;
        // An offset past the sample's end starts nothing: the note is silent.
        t.startPastEnd = t.startFrame >= s.length;
    }
    ch.flags |= CH_TRIGGER;
    restartInstrument(ch, *found.instrument);
}

// The note, the instrument number and the volume column's first tick.
void readCell(PlayerState& player, Channel& ch, const Cell& cell) {
    TrackerChannel& t = ch.tracker;
    if (cell.instrument != 0) ch.instrument = static_cast<uint8_t>(cell.instrument - 1);
    const Instrument& instrument = *lookupSample(player.song, ch).instrument;
    if (cell.note == keyOffNote) {
        releaseNote(ch, instrument);
    } else if (cell.note != 0) {
        if (!slidesToNote(cell)) {
            startNote(player, ch, cell);
        } else if (t.sample != nullptr) {
            // The slide goes to the note in the sample that is playing.
            const uint8_t realNote = static_cast<uint8_t>(cell.note - 1 + t.sample->relativeNote);
            ch.portaTarget = notePeriod(player, realNote, t.finetune);
        }
    }
    // An instrument number brings back the playing sample's volume and
    // panning, also without a note; with a release it does not undo it.
    if (cell.instrument != 0 && t.sample != nullptr) {
        setTrackerVolumeAtOnce(ch, t.sample->volume);
        ch.panning = t.sample->panning;
        if (cell.note != keyOffNote) restartInstrument(ch, instrument);
    }
    if (cell.volume != 0) applyVolumeColumnCommand({player, ch, 0, true}, cell.volume);
}

void firstTickOfRow(PlayerState& player, Channel& ch, const Cell& cell) {
    TrackerChannel& t = ch.tracker;
    t.arpeggioOffset = 0;
    // The pitch a vibrato left is given up when a row without one follows;
    // a glissando's rounding stays.
    if (t.vibratoThisRow) t.vibratoOffset = 0;
    t.vibratoThisRow = false;
    t.noteDelayed = delaysNote(cell);
    if (t.noteDelayed) {
        t.delayedCell = cell;
    } else {
        readCell(player, ch, cell);
    }
    applyEffect({player, ch, cell.param, true, cell.volume}, cell.effect);
}

void laterTick(PlayerState& player, Channel& ch, const Cell& cell) {
    TrackerChannel& t = ch.tracker;
    t.arpeggioOffset = 0;
    if (t.noteDelayed && player.tick == (t.delayedCell.param & 15)) {
        t.noteDelayed = false;
        readCell(player, ch, t.delayedCell);
    }
    const EffectContext context{player, ch, cell.param, false, cell.volume};
    if (cell.volume != 0) applyVolumeColumnCommand(context, cell.volume);
    applyEffect(context, cell.effect);
}

// Envelopes, fade-out and auto-vibrato, then what the voice hears this tick.
void finishTick(PlayerState& player, Channel& ch) {
    TrackerChannel& t = ch.tracker;
    const Instrument& in = *lookupSample(player.song, ch).instrument;
    advanceEnvelopesAndFadeout(ch, in, Profile::tracker);
    int32_t period = ch.period + t.vibratoOffset + t.arpeggioOffset;
    if (in.vibratoDepth != 0) {
        AutoVibratoState& vibrato = t.autoVibrato;
        // The sweep grows the depth while the key is held.
        if (vibrato.sweepStep != 0 && ch.keyOff == 0) {
            vibrato.depth += vibrato.sweepStep;
            if ((vibrato.depth >> 8) > in.vibratoDepth) {
                vibrato.depth = in.vibratoDepth << 8;
                vibrato.sweepStep = 0;
            }
        }
        vibrato.position = static_cast<uint8_t>(vibrato.position + in.vibratoRate);
        period += (autoVibratoWave(in.vibratoType, vibrato.position) * vibrato.depth) >> 14;
    }
    t.heardPeriod = period;
    t.heardVolume = t.tremorMuted ? 0 : clampVolume(ch.volume + t.tremoloDelta);
    ch.flags |= CH_VOLUME | CH_PANNING | CH_FREQUENCY;
    updateTrackerVoice(player, ch, t.sample != nullptr ? *t.sample : emptySample);
}

}  // namespace

void trackerTick(PlayerState& player, bool readRow) {
    const Cell* cells = currentRowCells(player);
    const int32_t count = playedChannelCount(player.song);
    // Every channel's effects first, then every voice: a global volume set by
    // a later channel reaches the earlier ones in the same tick.
    for (int32_t i = 0; i < count; ++i) {
        Channel& ch = player.channels[i];
        ch.flags = 0;
        ch.tracker.tremoloDelta = 0;
        ch.tracker.volumeAtOnce = false;
        if (cells == nullptr) continue;
        // A tremor's silence lasts through the next row's first tick when the
        // tremor goes on there.
        if (cells[i].effect != effectTremor) ch.tracker.tremorMuted = false;
        if (readRow) {
            firstTickOfRow(player, ch, cells[i]);
        } else {
            laterTick(player, ch, cells[i]);
        }
    }
    for (int32_t i = 0; i < count; ++i) finishTick(player, player.channels[i]);
}

void endTrackerRow(PlayerState& player) {
    const Song& song = player.song;
    RowJump& jump = player.jump;
    int32_t row = player.row + 1;
    int32_t order = player.orderPosition;
    // A delayed row is played again until its passes are used up, and only
    // then do its break, jump or loop lead away.
    if (jump.patternDelay > 0) {
        jump.delayRepeats = jump.patternDelay;
        jump.patternDelay = 0;
    }
    if (jump.delayRepeats > 0 && --jump.delayRepeats > 0) {
        player.nextRow = player.row;
        player.nextOrder = order;
        return;
    }
    if (jump.loopBack) {
        jump.loopBack = false;
        row = jump.row;
    }
    const Pattern& current = song.patterns[song.orderTable[order]];
    if (row >= current.rowCount || jump.leavePattern) {
        row = jump.row;
        jump.row = 0;
        order = jump.order >= 0 ? jump.order : order + 1;
        jump.order = -1;
        jump.leavePattern = false;
        jump.delayRepeats = 0;
        if (order >= song.songLength) order = song.restartPosition < song.songLength ? song.restartPosition : 0;
        // A break may name a row past the end of the pattern it lands in: that
        // pattern starts from its top.
        if (row >= song.patterns[song.orderTable[order]].rowCount) row = 0;
    }
    // Taken when the next tick comes, so that between ticks the position is
    // that of the row just played.
    player.nextRow = row;
    player.nextOrder = order;
}

}  // namespace music
