// The voice pool and the voice update: from a channel's module units (periods,
// volumes, envelopes, panning) to the mixer's gains and 32.32 step.
#include "music/voice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "music/audio_output.h"
#include "music/channel.h"

namespace music {

Voice voices[voiceCount];

void resetVoicePool() {
    for (int32_t slot = 0; slot < voiceCount; ++slot) {
        voices[slot] = Voice{};
        voices[slot].index = slot;
        voices[slot].stepWhole = 1;
    }
}

namespace {

int32_t partnerSlot(int32_t slot) { return slot < channelSlots ? slot + channelSlots : slot - channelSlots; }

void setTargets(Voice& v, int32_t volume, int32_t panning) {
    v.targetLeft = volume * panning / 255;
    v.targetRight = (255 - panning) * volume / 255;
}

}  // namespace

int32_t voiceVolume(int32_t volume, int32_t envelope, int32_t fadeout, int32_t globalVolume) {
    // The two products are rounded to single precision on purpose (the loudness
    // of every note depends on it), and the volatile keeps g++'s vectoriser from
    // dropping those roundings. The rest is in double precision; 255 / 2^35 is
    // exact in both.
    volatile float volumeByEnvelope = static_cast<float>(volume * envelope);
    volatile float withFadeout = volumeByEnvelope * static_cast<float>(fadeout);
    const double scaled =
        static_cast<double>(withFadeout) * static_cast<double>(globalVolume) * (255.0 / 34359738368.0);
    // In range inputs give 0..127; a module with out-of-range volumes must not
    // hand the mixer a gain it has no headroom for.
    return std::clamp(static_cast<int32_t>(scaled), 0, 127);
}

int64_t periodFrequency(int32_t period, int32_t periodDelta, bool linearTable) {
    if (linearTable) {
        const double exponent =
            (4608.0 - static_cast<double>(period) + static_cast<double>(periodDelta)) / 768.0;
        // 64 bits: the 8-bit wrap of a note can ask for pitches far above 2^31 Hz.
        const double f = 8363.0 * std::pow(2.0, exponent);
        return f < 1e18 ? static_cast<int64_t>(f) : static_cast<int64_t>(1e18);
    }
    const int64_t p = static_cast<int64_t>(period) + periodDelta;
    return p == 0 ? 0 : 14317056 / p;
}

VoiceStep voiceStep(int64_t frequency, int32_t rate) {
    const uint64_t f = static_cast<uint64_t>(std::max<int64_t>(frequency, 100));
    const uint64_t r = static_cast<uint64_t>(rate);
    return {static_cast<uint32_t>(f / r), static_cast<uint32_t>(((f % r) << 32) / r)};
}

void updateVoice(Channel& ch, const Sample& sample, const Song& song) {
    // Period 0 has no frequency: the voice keeps the step it has.
    if (ch.period + ch.periodDelta == 0) ch.flags &= static_cast<uint8_t>(~CH_FREQUENCY);

    Voice* v = ch.voice;
    if (ch.flags & CH_TRIGGER) {
        if (v->sample != nullptr) {
            // Cutting the sounding note would click. Its record is copied into the
            // partner slot and the new note starts on the copy; the old slot keeps
            // playing with zero targets, so the mixer ramps it out while the new
            // note ramps in.
            Voice& partner = voices[partnerSlot(v->index)];
            partner = *v;
            partner.index = partnerSlot(v->index);
            v->volume = 0;
            v->targetLeft = 0;
            v->targetRight = 0;
            ch.voice = &partner;
            v = &partner;
        }
        v->sample = &sample;
        v->positionWhole = 0;
        v->positionFraction = 0;
        v->direction = voiceForward;
        v->currentLeft = 0;
        v->currentRight = 0;
        v->rampFramesLeft = 0;
    }

    if (ch.flags & CH_VOLUME) {
        v->volume = voiceVolume(ch.volume, ch.volEnvValue, ch.fadeout, song.globalVolume);
        setTargets(*v, v->volume, v->panning);
    }

    if (ch.flags & CH_PANNING) {
        // The quotient is taken first, so the envelope moves the panning in whole
        // steps of 0 to 4 per envelope unit, and not at all near the edges.
        const int32_t q = (128 - std::abs(ch.panning - 128)) / 32;
        const int32_t p = std::clamp(ch.panning + (ch.panEnvValue - 32) * q, 0, 255);
        v->panning = p;
        setTargets(*v, v->volume, p);
    }

    if (ch.flags & CH_FREQUENCY) {
        const bool linear = (song.flags & linearFrequencyTable) != 0;
        const VoiceStep step = voiceStep(periodFrequency(ch.period, ch.periodDelta, linear), mixRate);
        v->stepWhole = step.whole;
        v->stepFraction = step.fraction;
    }
}

}  // namespace music
