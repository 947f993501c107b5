// Tick processing: envelopes, fade-out, volume-column slides and the effects of
// the row's cells on the ticks after a row start.
#include "music/tick_effects.h"

#include <algorithm>

#include "music/arithmetic.h"
#include "music/envelope.h"
#include "music/pitch.h"
#include "music/row.h"
#include "music/voice.h"

namespace music {

// One tick moves the period toward portaTarget by portamentoFactor × portaSpeed and clamps it on
// the target. For example, period 100, target 110 and step 12 give min(112, 110) = 110, and later
// ticks then leave it there.
void tonePortamentoStep(Channel& ch) {
    const int32_t step = portamentoFactor * ch.portaSpeed;
    if (ch.period < ch.portaTarget) {
        ch.period = std::min(ch.period + step, ch.portaTarget);
    } else if (ch.period > ch.portaTarget) {
        ch.period = std::max(ch.period - step, ch.portaTarget);
    }
    // The frequency flag is raised even when the period is already on target, so the voice's step
    // is refreshed on every tick of the slide.
    ch.flags |= CH_FREQUENCY;
}

void slideVolume(Channel& ch, int32_t change) {
    ch.volume = clampVolume(ch.volume + change);
    ch.flags |= CH_VOLUME;
}

void applyVolumeColumnSlide(Channel& ch, uint8_t v) {
    // The low nibble is the amount and the high nibble the kind. For example, 0x63 gives x = 3 and
    // kind 6.
    const int32_t x = v & 15;
    switch (v >> 4) {
        case volumeColumnSlideDown:
            slideVolume(ch, -x);
            break;
        case volumeColumnSlideUp:
            slideVolume(ch, x);
            break;
        // Panning slides are not limited here; the voice update clamps the
        // panning it hears.
        case volumeColumnPanningSlideLeft:
            ch.panning -= x;
            ch.flags |= CH_PANNING;
            break;
        case volumeColumnPanningSlideRight:
            ch.panning += x;
            ch.flags |= CH_PANNING;
            break;
        default:
            break;
    }
}

// Kinds 1–5 and 9–13 subtract or add 1, 2, 4, 8 or 16, while 6, 7, 14 and 15 scale the volume. For
// example, kind 6 on 64 gives 128 / 3 = 42. The caller clamps the result.
int32_t retriggerVolume(uint8_t kind, int32_t v) {
    switch (kind) {
        case 1: return v - 1;
        case 2: return v - 2;
        case 3: return v - 4;
        case 4: return v - 8;
        case 5: return v - 16;
        case 6: return (v * 2) / 3;
        case 7: return v >> 1;
        case 9: return v + 1;
        case 10: return v + 2;
        case 11: return v + 4;
        case 12: return v + 8;
        case 13: return v + 16;
        case 14: return (v * 3) / 2;
        case 15: return v * 2;
        default: return v;  // 0 and 8
    }
}

namespace {

// Handles the effect column on the ticks after a row's first. The speeds come from the channel's
// memory, and only the arpeggio reads the cell's parameter.
void laterTickEffect(const PlayerState& player, Channel& ch, const Cell& cell) {
    const Song& song = player.song;
    switch (cell.effect) {
        case effectArpeggio: {
            if (cell.param == 0) break;
            // The Amiga table has no fixed period step per semitone, so the
            // arpeggio leaves the pitch alone there.
            if (song.flags & linearFrequencyTable) {
                // Tick 0 of each group of three keeps the periodDelta of 0 that processTickEffects
                // set. With param 0x47, tick 1 adds 4 semitones and tick 2 adds 7.
                const int32_t t = player.tick % 3;
                if (t == 1) ch.periodDelta = (cell.param >> 4) * periodUnitsPerSemitone;
                if (t == 2) ch.periodDelta = (cell.param & 15) * periodUnitsPerSemitone;
            }
            ch.flags |= CH_FREQUENCY;
            break;
        }
        case effectPortaUp:
            ch.periodDelta = 0;
            // The period falls by the step each tick but never below showPeriodFloor.
            ch.period = std::max(ch.period - portamentoFactor * ch.portaUpSpeed, showPeriodFloor);
            ch.flags |= CH_FREQUENCY;
            break;
        case effectPortaDown:
            ch.periodDelta = 0;
            ch.period += portamentoFactor * ch.portaDownSpeed;
            ch.flags |= CH_FREQUENCY;
            break;
        case effectTonePorta:
            ch.periodDelta = 0;
            tonePortamentoStep(ch);
            break;
        case effectVolumeSlide: {
            // From the memory, not the cell; the high nibble wins.
            const int32_t up = ch.volSlideParam >> 4;
            const int32_t down = ch.volSlideParam & 15;
            // With a memory of 0x32 the volume goes up 3, and with 0x0A it goes down 10.
            slideVolume(ch, up != 0 ? up : -down);
            break;
        }
        case effectMultiRetrig:
            // An interval of 0 means no retrigger and keeps the modulo from dividing by zero. With
            // interval 3, the retrigger fires on ticks 3, 6 and so on.
            if (ch.retrigInterval == 0 || player.tick % ch.retrigInterval != 0) break;
            if (ch.retrigVolumeChange != 0) {
                ch.volume = clampVolume(retriggerVolume(ch.retrigVolumeChange, ch.volume));
                ch.flags |= CH_VOLUME;
            }
            ch.flags |= CH_TRIGGER;
            break;
        default:
            break;
    }
}

}  // namespace

void processTickEffects(PlayerState& player) {
    const Song& song = player.song;
    const Cell* cells = currentRowCells(player);
    if (!cells) return;
    const int32_t count = playedChannelCount(song);
    for (int32_t i = 0; i < count; ++i) {
        const Cell& cell = cells[i];
        Channel& ch = player.channels[i];
        const SampleLookup found = lookupSample(song, ch);

        // Clearing periodDelta and flags first means only this tick's changes reach updateVoice.
        ch.periodDelta = 0;
        ch.flags = 0;
        advanceEnvelopesAndFadeout(ch, *found.instrument);

        // Volume-column values 0xF0 and above step the tone portamento on every tick. They use the
        // stored portaSpeed, not the nibble.
        if (cell.volume >= 0xF0) {
            tonePortamentoStep(ch);
        } else {
            applyVolumeColumnSlide(ch, cell.volume);
        }
        laterTickEffect(player, ch, cell);
        // The voice is updated last, so it hears every change the envelopes, the volume column and
        // the effect made this tick.
        updateVoice(player, ch, *found.sample);
    }
}

}  // namespace music
