// Instrument envelopes (16.16 lines between points, sustain, loop) and the
// fade-out of released notes.
#include "music/envelope.h"

#include <algorithm>

namespace music {

namespace {

// The point count and the loop start are file bytes: a count above the twelve
// stored points is cut to twelve, and a loop that would jump to a point that does
// not exist is treated as off, so no step reads outside the point array.
EnvelopeShape makeShape(uint8_t type, uint8_t count, const EnvelopePoint* points, uint8_t loopEnd,
                        uint8_t loopStart, uint8_t sustain) {
    EnvelopeShape shape;
    shape.pointCount = std::min<int32_t>(count, maxEnvelopePoints);
    shape.type = type;
    if (loopStart >= shape.pointCount) shape.type &= static_cast<uint8_t>(~envelopeLoop);
    shape.points = points;
    shape.loopEnd = loopEnd;
    shape.loopStart = loopStart;
    shape.sustain = sustain;
    return shape;
}

}  // namespace

EnvelopeShape envelopeShape(const EnvelopeSettings& settings, Profile profile) {
    EnvelopeShape shape = makeShape(settings.type, settings.pointCount, settings.points,
                                    settings.loopEnd, settings.loopStart, settings.sustain);
    shape.sustainHoldsAtLoopEnd = profile == Profile::tracker;
    shape.backwardPointEnds = profile == Profile::tracker;
    return shape;
}

void envelopeStep(Channel& ch, EnvelopeState& env, const EnvelopeShape& shape, uint8_t flagBit) {
    const EnvelopePoint* points = shape.points;
    // A point counts as reached once the position is at it or past it. For points
    // in increasing order (every envelope a tracker writes) the position meets each
    // one exactly; a point placed at or before its predecessor is taken on the next
    // tick instead of never, so such an envelope still ends and its output stays
    // between its points' values.
    if (env.point < shape.pointCount && env.tick >= points[env.point].x) {
        // The loop is tested before the end and the sustain: a loop ending on the
        // last point never finishes, and a sustain point that is also the loop end
        // does not hold while the loop is on.
        const bool held = (shape.type & envelopeSustain) && ch.keyOff == 0 &&
                          env.point == shape.sustain && shape.sustainHoldsAtLoopEnd;
        if ((shape.type & envelopeLoop) && env.point == shape.loopEnd && !held) {
            env.point = shape.loopStart;
            env.tick = points[shape.loopStart].x;
        }
        const int32_t i = env.point;
        // A next point placed before this one ends the tracker's envelope here.
        const bool ends = shape.backwardPointEnds && i + 1 < shape.pointCount && points[i + 1].x < points[i].x;
        if (i == shape.pointCount - 1 || ends) {
            env.value = points[i].y;
            env.done = 1;
            ch.flags |= flagBit;
            return;
        }
        if ((shape.type & envelopeSustain) && i == shape.sustain && ch.keyOff == 0) {
            env.value = points[i].y;
            ch.flags |= flagBit;
            return;
        }
        const int32_t dx = points[i + 1].x - points[i].x;
        const int32_t dy = (points[i + 1].y * 65536) - (points[i].y * 65536);
        env.slope = dx > 0 ? dy / dx : 0;
        env.current = points[i].y * 65536;
        env.point = i + 1;
    } else if (env.point < shape.pointCount) {
        env.current += env.slope;
    }
    env.value = env.current >> 16;
    env.tick += 1;
    ch.flags |= flagBit;
}

void seekEnvelope(EnvelopeState& env, const EnvelopeShape& shape, int32_t tick) {
    const EnvelopePoint* points = shape.points;
    // The state the step would have on its way to `tick`: the next step
    // computes the value there, on a point or between two.
    int32_t next = 0;
    while (next < shape.pointCount - 1 && points[next].x < tick) ++next;
    env.tick = tick;
    env.point = next;
    env.done = 0;
    env.slope = 0;
    if (next > 0 && points[next].x > tick) {
        const EnvelopePoint& from = points[next - 1];
        const int32_t dx = points[next].x - from.x;
        env.slope = dx > 0 ? (points[next].y - from.y) * 65536 / dx : 0;
        env.current = from.y * 65536 + env.slope * (tick - 1 - from.x);
    }
}

void advanceEnvelopesAndFadeout(Channel& ch, const Instrument& in, Profile profile) {
    if ((in.volumeEnvelope.type & envelopeOn) && ch.volumeEnvelope.done == 0) {
        envelopeStep(ch, ch.volumeEnvelope, envelopeShape(in.volumeEnvelope, profile), CH_VOLUME);
    }
    if ((in.panningEnvelope.type & envelopeOn) && ch.panningEnvelope.done == 0) {
        envelopeStep(ch, ch.panningEnvelope, envelopeShape(in.panningEnvelope, profile), CH_PANNING);
    }
    if (ch.keyOff == 1) {
        ch.fadeout = std::max(ch.fadeout - static_cast<int32_t>(in.fadeout), 0);
        ch.flags |= CH_VOLUME;
    }
}

}  // namespace music
