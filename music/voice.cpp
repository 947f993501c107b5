// The voice pool and the voice update: from a channel's module units (periods,
// volumes, envelopes, panning) to the mixer's gains and 32.32 step.
#include "music/voice.h"

#include <algorithm>
#include <cstdlib>

#include "music/arithmetic.h"
#include "music/channel.h"
#include "music/pitch.h"
#include "music/player_state.h"

namespace music {

namespace {

int32_t partnerSlot(int32_t slot) { return slot < channelSlots ? slot + channelSlots : slot - channelSlots; }

void setTargets(Voice& v, int32_t volume, int32_t panning) {
    v.targetLeft = volume * panning / 255;
    v.targetRight = (255 - panning) * volume / 255;
}

// Starts the sample on the channel's voice from its first frame.
Voice* startVoice(PlayerState& player, Channel& ch, const Sample& sample) {
    Voice* v = ch.voice;
    if (v->sample != nullptr) {
        // Cutting the sounding note would click. Its record is copied into the
        // partner slot and the new note starts on the copy; the old slot keeps
        // playing with zero targets, so the mixer ramps it out while the new
        // note ramps in.
        Voice& partner = player.voices[partnerSlot(v->index)];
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
    return v;
}

// A voice's rampFrames for the output's own short ramp: the tracker's for a
// note's start and end, a volume set outright, a change of the global volume.
constexpr int32_t outputRamp = 0;

}  // namespace

int32_t voiceVolume(int32_t volume, int32_t envelope, int32_t fadeout, int32_t globalVolume) {
    // The two products are rounded to single precision on purpose (the loudness
    // of every note depends on it). The rest is in double precision; 255 / 2^35
    // is exact in both.
    const float volumeByEnvelope = forceFloat(volume * envelope);
    const float withFadeout = forceFloat(volumeByEnvelope * static_cast<float>(fadeout));
    const double scaled =
        static_cast<double>(withFadeout) * static_cast<double>(globalVolume) * (255.0 / 34359738368.0);
    // In range inputs give 0..127; a module with out-of-range volumes must not
    // hand the mixer a gain it has no headroom for.
    return std::clamp(static_cast<int32_t>(scaled), 0, 127);
}

void updateVoice(PlayerState& player, Channel& ch, const Sample& sample) {
    const Song& song = player.song;
    // Period 0 has no frequency: the voice keeps the step it has.
    if (ch.period + ch.periodDelta == 0) ch.flags &= static_cast<uint8_t>(~CH_FREQUENCY);

    Voice* v = ch.voice;
    if (ch.flags & CH_TRIGGER) v = startVoice(player, ch, sample);

    if (ch.flags & CH_VOLUME) {
        v->volume = voiceVolume(ch.volume, ch.volumeEnvelope.value, ch.fadeout, player.globalVolume);
        setTargets(*v, v->volume, v->panning);
    }

    if (ch.flags & CH_PANNING) {
        // The quotient is taken first, so the envelope moves the panning in whole
        // steps of 0 to 4 per envelope unit, and not at all near the edges.
        const int32_t q = (128 - std::abs(ch.panning - 128)) / 32;
        const int32_t p = std::clamp(ch.panning + (ch.panningEnvelope.value - 32) * q, 0, 255);
        v->panning = p;
        setTargets(*v, v->volume, p);
    }

    if (ch.flags & CH_FREQUENCY) {
        const bool linear = (song.flags & linearFrequencyTable) != 0;
        const VoiceStep step = voiceStep(periodFrequency(ch.period, ch.periodDelta, linear), player.sizes.mixRate);
        v->stepWhole = step.whole;
        v->stepFraction = step.fraction;
    }
}

void updateTrackerVoice(PlayerState& player, Channel& ch, const Sample& sample) {
    TrackerChannel& t = ch.tracker;
    Voice* v = ch.voice;
    if (ch.flags & CH_TRIGGER) {
        // The old note ramps out and the new one in over the short ramp.
        v->rampFrames = outputRamp;
        v = startVoice(player, ch, sample);
        v->positionWhole = t.startFrame;
        // Nothing to play: the voice idles while the old note ramps out.
        if (t.startPastEnd || sample.length == 0) v->sample = nullptr;
    }
    // Slides, envelopes and tremolo glide over the tick, as the tracker
    // mixes them; a note's start and a volume set outright do not.
    if (!(ch.flags & CH_TRIGGER)) {
        const bool atOnce = t.volumeAtOnce || player.globalVolume != t.globalVolumeHeard;
        v->rampFrames = atOnce ? outputRamp : player.samplesPerTick;
    }
    t.globalVolumeHeard = player.globalVolume;
    v->volume = voiceVolume(t.heardVolume, ch.volumeEnvelope.value, ch.fadeout, player.globalVolume);
    // The envelope moves the panning by up to the distance to the nearer edge.
    const int32_t room = 128 - std::abs(ch.panning - 128);
    const int32_t panning = std::clamp(ch.panning + (ch.panningEnvelope.value - 32) * room / 32, 0, 255);
    // The file's panning counts from the left, the voice's from the right.
    v->panning = 255 - panning;
    setTargets(*v, v->volume, v->panning);
    if (ch.flags & CH_TRIGGER) {
        // The tracker starts a note at its volume; only the old one ramps out.
        v->currentLeft = v->targetLeft * 256;
        v->currentRight = v->targetRight * 256;
    }
    // The step is worked out again only when the heard period moves: a power
    // of two a channel a tick is a measurable share of a render.
    if (t.heardPeriod > 0 && t.heardPeriod != t.stepPeriod) {
        t.stepPeriod = t.heardPeriod;
        const bool linear = (player.song.flags & linearFrequencyTable) != 0;
        const VoiceStep step = voiceStep(trackerPeriodFrequency(t.heardPeriod, linear), player.sizes.mixRate);
        v->stepWhole = step.whole;
        v->stepFraction = step.fraction;
    }
}

}  // namespace music
