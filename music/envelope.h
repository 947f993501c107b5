// Instrument envelopes and the fade-out of released notes: one step per tick,
// shared by the row start and the later ticks of a row.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/song.h"

namespace music {

// The six per-channel fields of one envelope, held by reference so that one step
// routine serves both the volume and the panning envelope.
struct EnvelopeTrack {
    int32_t& tick;
    int32_t& point;
    int32_t& current;  // 16.16
    int32_t& value;
    int32_t& slope;    // 16.16 per tick
    uint8_t& done;
};

// One envelope of an instrument, as the step reads it.
struct EnvelopeShape {
    uint8_t type = 0;  // envelopeOn | envelopeSustain | envelopeLoop
    int32_t pointCount = 0;
    const EnvelopePoint* points = nullptr;
    int32_t loopEnd = 0;
    int32_t loopStart = 0;
    int32_t sustain = 0;
};

EnvelopeTrack volumeEnvelopeTrack(Channel& channel);
EnvelopeTrack panningEnvelopeTrack(Channel& channel);
EnvelopeShape volumeEnvelopeShape(const Instrument& instrument);
EnvelopeShape panningEnvelopeShape(const Instrument& instrument);

// One tick of one envelope; raises flagBit (CH_VOLUME or CH_PANNING) in the
// channel. Only for an envelope that is on and not done.
void envelopeStep(Channel& channel, const EnvelopeTrack& track, const EnvelopeShape& shape,
                  uint8_t flagBit);

// The envelope-and-fade-out work every tick does, row starts included: both
// envelopes (when on and not done), then the fade-out of a released note.
void advanceEnvelopesAndFadeout(Channel& channel, const Instrument& instrument);

}  // namespace music
