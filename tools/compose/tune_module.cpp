// The tune as XM module records, for the shared XM writer.
#include "tools/compose/tune_module.h"

namespace compose {
namespace {

// Copies the points, then sets each flag only where the Envelope asks for it: fewer than two
// points leave the envelope off, and a sustain or loop start of -1 leaves that flag clear.
xmwriter::XmEnvelope xmEnvelope(const Envelope& e) {
    xmwriter::XmEnvelope x;
    for (const music::EnvelopePoint& p : e.points) x.points.push_back({p.x, p.y});
    if (e.points.size() >= 2) x.type |= music::envelopeOn;
    if (e.sustainPoint >= 0) {
        x.type |= music::envelopeSustain;
        x.sustain = static_cast<uint8_t>(e.sustainPoint);
    }
    if (e.loopStartPoint >= 0) {
        x.type |= music::envelopeLoop;
        x.loopStart = static_cast<uint8_t>(e.loopStartPoint);
        x.loopEnd = static_cast<uint8_t>(e.loopEndPoint);
    }
    return x;
}

// Loop bounds are copied only for a looping sample, so a one-shot keeps what XmSample starts with.
xmwriter::XmSample xmSample(const SynthSample& s) {
    xmwriter::XmSample x;
    x.name = s.name;
    x.bits = static_cast<uint8_t>(s.bits);
    x.frames = s.pcm;
    x.loop = s.loop == LoopKind::forward    ? xmwriter::XmLoop::forward
             : s.loop == LoopKind::pingPong ? xmwriter::XmLoop::pingPong
                                            : xmwriter::XmLoop::none;
    if (s.loop != LoopKind::none) {
        x.loopStartFrames = s.loopStartFrames;
        x.loopLengthFrames = s.loopLengthFrames;
    }
    x.volume = s.volume;
    x.finetune = s.finetune;
    x.panning = s.panning;
    x.relativeNote = s.relativeNote;
    return x;
}

}  // namespace

// Patterns, orders and instruments keep the tune's order, so instrument N in the score names entry
// N of tune.instruments, counted from 1.
xmwriter::XmModule tuneModule(const Tune& tune) {
    xmwriter::XmModule m;
    m.name = "Morrowfade";
    m.trackerName = "Morrowfade compose";
    m.channelCount = static_cast<uint16_t>(tune.arrangement.channelCount);
    // The relative note and finetune from tuneForPeriod assume the linear table; without this flag
    // every sample would play off pitch.
    m.flags = music::linearFrequencyTable;
    m.defaultSpeed = static_cast<uint16_t>(tune.speed);
    m.defaultBpm = static_cast<uint16_t>(tune.bpm);
    m.orders = tune.orders;
    for (const auto& cells : tune.arrangement.patterns) {
        xmwriter::XmPattern p;
        p.rowCount = rowsPerPattern;
        // The cells stay in the Arrangement's order, each pattern being rowsPerPattern rows of
        // channelCount cells.
        for (const music::Cell& c : cells) p.cells.push_back({c.note, c.instrument, c.volume, c.effect, c.param});
        m.patterns.push_back(std::move(p));
    }
    for (const TuneInstrument& ins : tune.instruments) {
        xmwriter::XmInstrument x;
        x.name = ins.name;
        x.volumeEnvelope = xmEnvelope(ins.volume);
        x.panningEnvelope = xmEnvelope(ins.panning);
        x.fadeout = ins.fadeout;
        // Each instrument holds exactly one sample, so every note on it plays that sample.
        x.samples.push_back(xmSample(ins.sample));
        m.instruments.push_back(std::move(x));
    }
    return m;
}

}  // namespace compose
