// The empty Instrument and the sample lookup every row and tick makes.
#include "music/channel.h"

namespace music {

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

}  // namespace music
