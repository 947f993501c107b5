// The sequencer: channels, the sample lookup, the tempo rule and the song tick.
#include "music/sequencer.h"

#include <cassert>

#include "music/audio_output.h"
#include "music/row.h"
#include "music/tick_effects.h"

namespace music {

Channel channels[channelCapacity];

const Instrument emptyInstrument{};

SampleLookup lookupSample(const Song& song, const Channel& channel) {
    if (channel.instrument >= song.instrumentCount) return {&emptyInstrument, &emptySample};
    const Instrument& instrument = song.instruments[channel.instrument];
    // The sample map has one entry per note 0..95; any other note has no sample.
    if (channel.note >= sizeof instrument.sampleMap) return {&instrument, &emptySample};
    const uint8_t s = instrument.sampleMap[channel.note];
    if (s >= maxSamplesPerInstrument) return {&instrument, &emptySample};
    return {&instrument, instrument.samples[s]};
}

void setBpm(Song& song, int32_t bpm) {
    assert(bpm >= 1);
    song.bpm = bpm;
    // The tick rate is rounded to single precision before the division; that is
    // why BPM 49 gives 2249 frames and not the exact 2250. The volatile keeps the
    // optimiser from carrying the double through.
    volatile float tickRate = static_cast<float>(2.0 * bpm / 5.0);
    const double framesPerTick = 1000.0 / static_cast<double>(tickRate) * mixRate / 1000.0;
    song.samplesPerTick = static_cast<int32_t>(framesPerTick);
}

void prepareSequencer(Song& song) {
    song.globalVolume = song.initialGlobalVolume;
    song.speed = song.defaultSpeed;
    song.row = 0;
    song.orderPosition = 0;
    song.nextOrder = -1;
    song.nextRow = -1;
    song.samplesLeft = 0;
    song.tick = 0;
    song.elapsedMs = 0;
    setBpm(song, song.defaultBpm);
    assert(song.channelCount <= channelCapacity);
    for (int i = 0; i < song.channelCount; ++i) {
        channels[i] = Channel{};
        channels[i].voice = &voices[i];
    }
}

void songTick(Song& song) {
    if (song.tick != 0) {
        processTickEffects(song);
    } else {
        if (song.nextOrder >= 0) song.orderPosition = song.nextOrder;
        if (song.nextRow >= 0) song.row = song.nextRow;
        // A jump may name an order past the song or a row past a shorter pattern
        // (a break target goes up to 63); no cell outside the pattern is read:
        // such a position starts over at the song's start or the pattern's top.
        if (song.orderPosition >= song.songLength) song.orderPosition = 0;
        const Pattern& current = song.patterns[song.orderTable[song.orderPosition]];
        if (song.row >= current.rowCount) song.row = 0;

        processRow(song);

        if (song.nextRow == -1) {
            song.nextRow = song.row + 1;
            if (song.nextRow >= current.rowCount) {
                song.nextOrder = song.orderPosition + 1;
                if (song.nextOrder >= song.songLength) song.nextOrder = song.restartPosition;
                song.nextRow = 0;
            }
        }
    }
    ++song.tick;
    if (song.tick >= song.speed) song.tick = 0;
}

}  // namespace music
