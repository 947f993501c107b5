// Instrument envelopes and the fade-out of released notes: one step per tick,
// shared by the row start and the later ticks of a row.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/profile.h"
#include "music/song.h"

namespace music {

// One envelope of an instrument, as the step reads it: the file's settings
// made safe to step.
struct EnvelopeShape {
    uint8_t type = 0;  // envelopeOn | envelopeSustain | envelopeLoop
    int32_t pointCount = 0;
    const EnvelopePoint* points = nullptr;
    int32_t loopEnd = 0;
    int32_t loopStart = 0;
    int32_t sustain = 0;
    // The tracker holds a sustain point that is also the loop's end while the
    // key is down and loops only once it is released; the show always loops.
    bool sustainHoldsAtLoopEnd = false;
    // The tracker ends an envelope at a point whose successor lies before it
    // in time and holds its value; the show takes such a successor a tick later.
    bool backwardPointEnds = false;
};

EnvelopeShape envelopeShape(const EnvelopeSettings& settings, Profile profile = Profile::show);

// One tick of one envelope; raises flagBit (CH_VOLUME or CH_PANNING) in the
// channel. Only for an envelope that is on and not done.
void envelopeStep(Channel& channel, EnvelopeState& state, const EnvelopeShape& shape,
                  uint8_t flagBit);

// Puts an envelope where its next step computes the value at `tick`, as if it
// had run there from its start without sustain or loop.
void seekEnvelope(EnvelopeState& state, const EnvelopeShape& shape, int32_t tick);

// The envelope-and-fade-out work every tick does, row starts included: both
// envelopes (when on and not done), then the fade-out of a released note.
void advanceEnvelopesAndFadeout(Channel& channel, const Instrument& instrument,
                                Profile profile = Profile::show);

}  // namespace music
