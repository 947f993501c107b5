// The tracker profile's effects. Each keeps its memory in the channel's
// EffectMemory, so a parameter of 0 repeats the last one given, as songs rely on.
#include "music/effects.h"

#include <algorithm>

#include "music/arithmetic.h"
#include "music/envelope.h"
#include "music/pitch.h"
#include "music/sequencer.h"
#include "music/tick_effects.h"
#include "music/waveforms.h"

namespace music {

namespace {

bool linearTable(const PlayerState& player) { return (player.song.flags & linearFrequencyTable) != 0; }

uint8_t remember(uint8_t& memory, uint8_t param) {
    if (param != 0) memory = param;
    return memory;
}

const Instrument& channelInstrument(const PlayerState& player, const Channel& ch) {
    return *lookupSample(player.song, ch).instrument;
}

void slidePeriod(Channel& ch, int32_t change) {
    ch.period = std::clamp(ch.period + change, trackerPeriodFloor, trackerPeriodCeiling);
    // A slide sets the heard pitch to the slid one: a vibrato's offset is gone.
    ch.tracker.vibratoOffset = 0;
}

// A slide's step from its parameter: up by the high nibble, else down by the
// low one; with both set, up wins.
int32_t nibbleSlide(uint8_t param) {
    const int32_t up = param >> 4;
    return up != 0 ? up : -(param & 15);
}

// Volume slides share one memory between Axy, 5xy and 6xy.
void volumeSlide(const EffectContext& c) {
    const uint8_t param = remember(c.channel.volSlideParam, c.param);
    if (!c.firstTick) setTrackerVolume(c.channel, c.channel.volume + nibbleSlide(param));
}

// ---- the effect column, by name

void arpeggio(const EffectContext& c) {
    if (c.firstTick || c.param == 0) return;
    const PlayerState& p = c.player;
    // The tracker counts a row's ticks down, and its table of the three notes
    // is indexed by that count: at speed 6 the row plays base, y, x, base, y, x.
    // Counts of 16 and above read past the table's end, where it holds 0 at 16
    // and the second note beyond.
    const int32_t countdown = p.speed - p.tick;
    const int32_t phase = countdown > 16 ? 2 : countdown == 16 ? 0 : countdown % 3;
    const int32_t semitones = phase == 0 ? 0 : phase == 1 ? (c.param >> 4) : (c.param & 15);
    const int32_t period = c.channel.period;
    c.channel.tracker.arpeggioOffset = transposePeriod(period, semitones, linearTable(p)) - period;
}

void portaUp(const EffectContext& c) {
    const uint8_t speed = remember(c.channel.portaUpSpeed, c.param);
    if (!c.firstTick) slidePeriod(c.channel, -portamentoFactor * speed);
}

void portaDown(const EffectContext& c) {
    const uint8_t speed = remember(c.channel.portaDownSpeed, c.param);
    if (!c.firstTick) slidePeriod(c.channel, portamentoFactor * speed);
}

void tonePortaStep(const EffectContext& c) {
    Channel& ch = c.channel;
    tonePortamentoStep(ch);
    ch.tracker.vibratoOffset = 0;
    if (ch.tracker.memory.glissando) {
        ch.tracker.vibratoOffset =
            notePeriodAtOrBelow(ch.period, ch.tracker.finetune, linearTable(c.player)) - ch.period;
    }
}

void tonePorta(const EffectContext& c) {
    remember(c.channel.portaSpeed, c.param);
    if (!c.firstTick) tonePortaStep(c);
}

// The first tick of a row sets the offset where the oscillator stands without
// moving it; the later ticks set it and move on.
void vibratoStep(const EffectContext& c) {
    TrackerChannel& t = c.channel.tracker;
    const int32_t size =
        oscillatorMagnitude(t.waveforms & 15, t.vibratoPosition, t.vibratoPosition) * t.memory.vibratoDepth >> 5;
    t.vibratoOffset = static_cast<int8_t>(t.vibratoPosition) < 0 ? -size : size;
    t.vibratoThisRow = true;
    if (!c.firstTick) t.vibratoPosition = static_cast<uint8_t>(t.vibratoPosition + t.memory.vibratoSpeed);
}

void vibrato(const EffectContext& c) {
    EffectMemory& m = c.channel.tracker.memory;
    if (c.param & 15) m.vibratoDepth = c.param & 15;
    if (c.param >> 4) m.vibratoSpeed = static_cast<uint8_t>((c.param >> 4) * 4);
    vibratoStep(c);
}

void tonePortaVolumeSlide(const EffectContext& c) {
    if (!c.firstTick) tonePortaStep(c);
    volumeSlide(c);
}

void vibratoVolumeSlide(const EffectContext& c) {
    vibratoStep(c);
    volumeSlide(c);
}

void tremolo(const EffectContext& c) {
    TrackerChannel& t = c.channel.tracker;
    if (c.param & 15) t.memory.tremoloDepth = c.param & 15;
    if (c.param >> 4) t.memory.tremoloSpeed = static_cast<uint8_t>((c.param >> 4) * 4);
    // As the vibrato: the first tick reads the oscillator, the later ones move it.
    const int32_t size =
        oscillatorMagnitude(t.waveforms >> 4, t.tremoloPosition, t.vibratoPosition) * t.memory.tremoloDepth >> 6;
    t.tremoloDelta = static_cast<int8_t>(t.tremoloPosition) < 0 ? -size : size;
    if (!c.firstTick) t.tremoloPosition = static_cast<uint8_t>(t.tremoloPosition + t.memory.tremoloSpeed);
}

void setPanning(const EffectContext& c) {
    if (c.firstTick) c.channel.panning = c.param;
}

// The offset is taken when the note starts (see the row start); here only
// its memory, which a 900 on a later note repeats.
void sampleOffset(const EffectContext& c) {
    if (c.firstTick) remember(c.channel.tracker.memory.sampleOffset, c.param);
}

void positionJump(const EffectContext& c) {
    if (!c.firstTick) return;
    RowJump& jump = c.player.jump;
    jump.order = c.param;
    // A jump after a break in the same row lands on the pattern's top: the
    // tracker clears the break's row when it takes a jump.
    jump.row = 0;
    jump.leavePattern = true;
}

void setVolume(const EffectContext& c) {
    if (c.firstTick) setTrackerVolumeAtOnce(c.channel, std::min<int32_t>(c.param, 64));
}

void patternBreak(const EffectContext& c) {
    if (!c.firstTick) return;
    // The digits are read as decimal without checking them (0x1F is row 25).
    const int32_t row = (c.param >> 4) * 10 + (c.param & 15);
    RowJump& jump = c.player.jump;
    jump.row = row <= 63 ? row : 0;
    jump.leavePattern = true;
}

void setSpeed(const EffectContext& c) {
    if (!c.firstTick || c.param == 0) return;  // F00 would stop the song: ignored
    if (c.param < 32) {
        c.player.speed = c.param;
    } else {
        setBpm(c.player, c.param);
    }
}

void setGlobalVolume(const EffectContext& c) {
    if (c.firstTick) c.player.globalVolume = std::min<int32_t>(c.param, 64);
}

void globalVolumeSlide(const EffectContext& c) {
    const uint8_t param = remember(c.channel.tracker.memory.globalVolumeSlide, c.param);
    if (!c.firstTick) c.player.globalVolume = std::clamp(c.player.globalVolume + nibbleSlide(param), 0, 64);
}

void keyOff(const EffectContext& c) {
    const int32_t tick = c.firstTick ? 0 : c.player.tick;
    if (tick == c.param) releaseNote(c.channel, channelInstrument(c.player, c.channel));
}

void setEnvelopePosition(const EffectContext& c) {
    if (!c.firstTick) return;
    c.channel.tracker.volumeAtOnce = true;
    const Instrument& in = channelInstrument(c.player, c.channel);
    if (in.volumeEnvelope.type & envelopeOn) {
        seekEnvelope(c.channel.volumeEnvelope, envelopeShape(in.volumeEnvelope, Profile::tracker), c.param);
    }
    // The tracker moves the panning envelope only when the volume envelope
    // has its sustain on, and songs that use this sound so.
    if ((in.panningEnvelope.type & envelopeOn) && (in.volumeEnvelope.type & envelopeSustain)) {
        seekEnvelope(c.channel.panningEnvelope, envelopeShape(in.panningEnvelope, Profile::tracker), c.param);
    }
}

void panningSlide(const EffectContext& c) {
    // Right by the high nibble, else left by the low one.
    const uint8_t param = remember(c.channel.tracker.memory.panningSlide, c.param);
    if (!c.firstTick) c.channel.panning = std::clamp(c.channel.panning + nibbleSlide(param), 0, 255);
}

void multiRetrig(const EffectContext& c) {
    Channel& ch = c.channel;
    if (c.param & 15) ch.retrigInterval = c.param & 15;
    if (c.param >> 4) ch.retrigVolumeChange = static_cast<uint8_t>(c.param >> 4);
    // The count runs on every tick, the row's first included, and on from row
    // to row until a note starts it again.
    TrackerChannel& t = ch.tracker;
    if (++t.retrigCount < ch.retrigInterval) return;
    t.retrigCount = 0;
    setTrackerVolume(ch, retriggerVolume(ch.retrigVolumeChange, ch.volume));
    // A volume or panning in the cell's volume column is set again at every
    // retrigger, over the change.
    const uint8_t v = c.volumeColumn;
    if (v >= volumeColumnSetLowest && v <= volumeColumnSetHighest) setTrackerVolumeAtOnce(ch, v - volumeColumnSetLowest);
    if ((v >> 4) == volumeColumnSetPanning) ch.panning = (v & 15) * 16;
    retriggerNote(ch);
}

void tremor(const EffectContext& c) {
    TrackerChannel& t = c.channel.tracker;
    const uint8_t param = remember(t.memory.tremor, c.param);
    // The first tick of a row keeps the phase the last tick left.
    if (c.firstTick) return;
    // Bit 7 of the position says the note sounds, the rest how many ticks of
    // the phase are left; each phase lasts its nibble plus one.
    bool on = (t.tremorPosition & 0x80) != 0;
    int32_t left = (t.tremorPosition & 0x7F) - 1;
    if (left < 0) {
        on = !on;
        left = on ? (param >> 4) : (param & 15);
    }
    t.tremorPosition = static_cast<uint8_t>((on ? 0x80 : 0) | left);
    // The tracker switches a tremor's sound on and off at once.
    if (t.tremorMuted == on) t.volumeAtOnce = true;
    t.tremorMuted = !on;
}

void extraFinePorta(const EffectContext& c) {
    if (!c.firstTick) return;
    EffectMemory& m = c.channel.tracker.memory;
    const uint8_t x = c.param & 15;
    if ((c.param >> 4) == 1) slidePeriod(c.channel, -remember(m.extraFinePortaUp, x));
    if ((c.param >> 4) == 2) slidePeriod(c.channel, remember(m.extraFinePortaDown, x));
}

// ---- Exy

void finePortaUp(const EffectContext& c, uint8_t x) {
    if (c.firstTick) slidePeriod(c.channel, -portamentoFactor * remember(c.channel.tracker.memory.finePortaUp, x));
}

void finePortaDown(const EffectContext& c, uint8_t x) {
    if (c.firstTick) slidePeriod(c.channel, portamentoFactor * remember(c.channel.tracker.memory.finePortaDown, x));
}

void patternLoop(const EffectContext& c, uint8_t x) {
    if (!c.firstTick) return;
    TrackerChannel& t = c.channel.tracker;
    if (x == 0) {
        t.loopRow = static_cast<uint8_t>(c.player.row);
        return;
    }
    if (t.loopCount == 0) {
        t.loopCount = x;
    } else if (--t.loopCount == 0) {
        return;
    }
    // The loop's start stays in the row jump after the loop is done, and the
    // next pattern starts there: the tracker does so and songs are written to it.
    c.player.jump.row = t.loopRow;
    c.player.jump.loopBack = true;
}

void retrigger(const EffectContext& c, uint8_t x) {
    // E90 starts the note again on the row's first tick, once.
    if (c.firstTick ? x == 0 : x != 0 && c.player.tick % x == 0) retriggerNote(c.channel);
}

void fineVolumeUp(const EffectContext& c, uint8_t x) {
    if (c.firstTick) setTrackerVolume(c.channel, c.channel.volume + remember(c.channel.tracker.memory.fineVolumeUp, x));
}

void fineVolumeDown(const EffectContext& c, uint8_t x) {
    if (c.firstTick) setTrackerVolume(c.channel, c.channel.volume - remember(c.channel.tracker.memory.fineVolumeDown, x));
}

void noteCut(const EffectContext& c, uint8_t x) {
    const int32_t tick = c.firstTick ? 0 : c.player.tick;
    if (tick == x) setTrackerVolumeAtOnce(c.channel, 0);
}

void patternDelay(const EffectContext& c, uint8_t x) {
    if (c.firstTick && c.player.jump.delayRepeats == 0) c.player.jump.patternDelay = x + 1;
}

void extended(const EffectContext& c) {
    const uint8_t x = c.param & 15;
    TrackerChannel& t = c.channel.tracker;
    switch (c.param >> 4) {
        case extendedFinePortaUp: finePortaUp(c, x); break;
        case extendedFinePortaDown: finePortaDown(c, x); break;
        case extendedGlissando: if (c.firstTick) t.memory.glissando = x != 0; break;
        case extendedVibratoWaveform:
            if (c.firstTick) t.waveforms = static_cast<uint8_t>((t.waveforms & 0xF0) | x);
            break;
        case extendedPatternLoop: patternLoop(c, x); break;
        case extendedTremoloWaveform:
            if (c.firstTick) t.waveforms = static_cast<uint8_t>((t.waveforms & 0x0F) | (x << 4));
            break;
        case extendedRetrigger: retrigger(c, x); break;
        case extendedFineVolumeUp: fineVolumeUp(c, x); break;
        case extendedFineVolumeDown: fineVolumeDown(c, x); break;
        case extendedNoteCut: noteCut(c, x); break;
        case extendedPatternDelay: patternDelay(c, x); break;
        default:
            // E5x acts when its note starts, EDx in the row's reading; E0x
            // (the Amiga filter) and E8x do nothing in this format.
            break;
    }
}

}  // namespace

void setTrackerVolume(Channel& ch, int32_t volume) { ch.volume = clampVolume(volume); }

void setTrackerVolumeAtOnce(Channel& ch, int32_t volume) {
    ch.volume = clampVolume(volume);
    ch.tracker.volumeAtOnce = true;
}

void releaseNote(Channel& ch, const Instrument& instrument) {
    ch.keyOff = 1;
    if (!(instrument.volumeEnvelope.type & envelopeOn)) setTrackerVolumeAtOnce(ch, 0);
}

void retriggerNote(Channel& ch) {
    if (ch.tracker.sample == nullptr) return;
    ch.tracker.startFrame = 0;
    ch.tracker.startPastEnd = false;
    ch.flags |= CH_TRIGGER;
}

void applyEffect(const EffectContext& c, uint8_t effect) {
    switch (effect) {
        case effectArpeggio: arpeggio(c); break;
        case effectPortaUp: portaUp(c); break;
        case effectPortaDown: portaDown(c); break;
        case effectTonePorta: tonePorta(c); break;
        case effectVibrato: vibrato(c); break;
        case effectTonePortaVolSlide: tonePortaVolumeSlide(c); break;
        case effectVibratoVolSlide: vibratoVolumeSlide(c); break;
        case effectTremolo: tremolo(c); break;
        case effectSetPanning: setPanning(c); break;
        case effectSampleOffset: sampleOffset(c); break;
        case effectVolumeSlide: volumeSlide(c); break;
        case effectPositionJump: positionJump(c); break;
        case effectSetVolume: setVolume(c); break;
        case effectPatternBreak: patternBreak(c); break;
        case effectExtended: extended(c); break;
        case effectSetSpeed: setSpeed(c); break;
        case effectSetGlobalVolume: setGlobalVolume(c); break;
        case effectGlobalVolumeSlide: globalVolumeSlide(c); break;
        case effectKeyOff: keyOff(c); break;
        case effectSetEnvelopePosition: setEnvelopePosition(c); break;
        case effectPanningSlide: panningSlide(c); break;
        case effectMultiRetrig: multiRetrig(c); break;
        case effectTremor: tremor(c); break;
        case effectExtraFinePorta: extraFinePorta(c); break;
        default: break;  // letters the format leaves unused
    }
}

bool isTrackerRowControl(const Cell& cell) {
    switch (cell.effect) {
        case effectPositionJump:
        case effectPatternBreak:
        case effectSetSpeed:
            return true;
        case effectExtended:
            return (cell.param >> 4) == extendedPatternLoop || (cell.param >> 4) == extendedPatternDelay;
        default:
            return false;
    }
}

void applyTrackerRowControl(PlayerState& player, Channel& channel, const Cell& cell) {
    const EffectContext c{player, channel, cell.param, true, cell.volume};
    switch (cell.effect) {
        case effectPositionJump: positionJump(c); break;
        case effectPatternBreak: patternBreak(c); break;
        case effectSetSpeed: setSpeed(c); break;
        case effectExtended:
            if ((cell.param >> 4) == extendedPatternLoop) patternLoop(c, cell.param & 15);
            if ((cell.param >> 4) == extendedPatternDelay) patternDelay(c, cell.param & 15);
            break;
        default: break;
    }
}

void applyVolumeColumnCommand(const EffectContext& c, uint8_t v) {
    Channel& ch = c.channel;
    const int32_t x = v & 15;
    if (v >= volumeColumnSetLowest && v <= volumeColumnSetHighest) {
        if (c.firstTick) setTrackerVolumeAtOnce(ch, v - volumeColumnSetLowest);
        return;
    }
    switch (v >> 4) {
        // Slides act on the ticks after the first, fine slides on the first.
        case volumeColumnSlideDown:
            if (!c.firstTick) setTrackerVolume(ch, ch.volume - x);
            break;
        case volumeColumnSlideUp:
            if (!c.firstTick) setTrackerVolume(ch, ch.volume + x);
            break;
        case volumeColumnFineDown:
            if (c.firstTick) setTrackerVolume(ch, ch.volume - x);
            break;
        case volumeColumnFineUp:
            if (c.firstTick) setTrackerVolume(ch, ch.volume + x);
            break;
        case volumeColumnVibratoSpeed:
            if (c.firstTick && x != 0) ch.tracker.memory.vibratoSpeed = static_cast<uint8_t>(x * 4);
            break;
        case volumeColumnVibrato:
            if (c.firstTick && x != 0) ch.tracker.memory.vibratoDepth = static_cast<uint8_t>(x);
            vibratoStep(c);
            break;
        case volumeColumnSetPanning:
            if (c.firstTick) ch.panning = x * 16;
            break;
        case volumeColumnPanningSlideLeft:
            if (!c.firstTick) ch.panning = std::max(ch.panning - x, 0);
            break;
        case volumeColumnPanningSlideRight:
            if (!c.firstTick) ch.panning = std::min(ch.panning + x, 255);
            break;
        case volumeColumnTonePorta:
            // Sixteen times the value: F1 slides as 310 does.
            if (c.firstTick) {
                if (x != 0) ch.portaSpeed = static_cast<uint8_t>(x * 16);
            } else {
                tonePortaStep(c);
            }
            break;
        default:
            break;
    }
}

}  // namespace music
