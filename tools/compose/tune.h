// Morrowfade's tune as the composer holds it: the instruments with their
// envelopes, and the score expanded into patterns.
#pragma once

#include "tools/compose/score.h"
#include "tools/compose/synth.h"

#include <cstdint>
#include <string>
#include <vector>

namespace compose {

struct Envelope {
    std::vector<music::EnvelopePoint> points;  // ticks, values 0..64
    int sustainPoint = -1;                     // -1: none
    int loopStartPoint = -1;                   // -1: no loop
    int loopEndPoint = -1;
};

struct TuneInstrument {
    std::string name;
    SynthSample sample;
    Envelope volume;
    Envelope panning;
    uint16_t fadeout = 0;  // as the file stores it: the step per tick is twice this
};

struct Tune {
    int speed = 0;
    int bpm = 0;
    std::vector<uint8_t> orders;
    Arrangement arrangement;
    std::vector<TuneInstrument> instruments;
};

// Builds the whole tune. False, with the reason in error, only when the score
// has a mistake in it.
bool composeTune(Tune& tune, std::string& error);

}  // namespace compose
