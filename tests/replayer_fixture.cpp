// Builds the replayer tests' modules and steps them through the sequencer.
#include "tests/replayer_fixture.h"

#include "music/sequencer.h"

namespace replayer_test {

using namespace music;

std::vector<Row> pattern(int rowCount, std::vector<Row> rows, int channels) {
    rows.resize(rowCount, Row(channels));
    for (Row& r : rows) r.resize(channels);
    return rows;
}

namespace {

void copyEnvelope(const TestEnvelope& e, EnvelopePoint* points, uint8_t& count, uint8_t& type,
                  uint8_t& sustain, uint8_t& loopStart, uint8_t& loopEnd) {
    count = static_cast<uint8_t>(e.points.size());
    for (size_t i = 0; i < e.points.size() && i < maxEnvelopePoints; ++i) points[i] = e.points[i];
    type = e.points.size() < 2 ? 0 : e.type;
    sustain = e.sustain;
    loopStart = e.loopStart;
    loopEnd = e.loopEnd;
}

}  // namespace

std::unique_ptr<Song> buildSong(const TestModule& m) {
    auto song = std::make_unique<Song>();
    song->channelCount = static_cast<int16_t>(m.channels);
    song->flags = m.flags;
    song->defaultSpeed = static_cast<int16_t>(m.speed);
    song->defaultBpm = static_cast<int16_t>(m.bpm);
    song->songLength = static_cast<int16_t>(m.orders.size());
    song->restartPosition = static_cast<int16_t>(m.restart);
    for (size_t i = 0; i < m.orders.size(); ++i) song->orderTable[i] = m.orders[i];
    song->initialGlobalVolume = 64;
    song->patternCount = static_cast<int32_t>(m.patterns.size());
    song->usedPatternCount = song->patternCount;
    song->patterns = std::make_unique<Pattern[]>(m.patterns.size());
    for (size_t p = 0; p < m.patterns.size(); ++p) {
        Pattern& pat = song->patterns[p];
        pat.rowCount = static_cast<int32_t>(m.patterns[p].size());
        pat.cells = std::make_unique<Cell[]>(m.patterns[p].size() * m.channels);
        for (size_t r = 0; r < m.patterns[p].size(); ++r) {
            for (int c = 0; c < m.channels; ++c) pat.cells[r * m.channels + c] = m.patterns[p][r].at(c);
        }
    }
    song->instrumentCount = static_cast<int16_t>(m.instruments.size());
    song->instruments = std::make_unique<Instrument[]>(m.instruments.size());
    for (size_t i = 0; i < m.instruments.size(); ++i) {
        const TestInstrument& t = m.instruments[i];
        Instrument& in = song->instruments[i];
        in.sampleCount = 1;
        in.sampleStorage = std::make_unique<Sample[]>(1);
        for (int s = 0; s < maxSamplesPerInstrument; ++s) in.samples[s] = &emptySample;
        in.samples[0] = &in.sampleStorage[0];
        Sample& s = in.sampleStorage[0];
        s.length = t.lengthFrames;
        s.data = std::make_unique<int16_t[]>(t.lengthFrames + sampleSlackFrames);
        for (uint32_t f = 0; f < t.lengthFrames; ++f) s.data[f] = static_cast<int16_t>(f & 1 ? 8000 : -8000);
        s.loopStart = 0;
        s.loopLength = t.lengthFrames;
        s.loopType = t.looped ? loopForward : loopNone;
        s.volume = t.volume;
        s.finetune = t.finetune;
        s.panning = t.panning;
        s.bits = 16;
        s.relativeNote = t.relativeNote;
        copyEnvelope(t.volumeEnvelope, in.volEnvPoints, in.volEnvPointCount, in.volEnvType, in.volEnvSustain,
                     in.volEnvLoopStart, in.volEnvLoopEnd);
        copyEnvelope(t.panningEnvelope, in.panEnvPoints, in.panEnvPointCount, in.panEnvType, in.panEnvSustain,
                     in.panEnvLoopStart, in.panEnvLoopEnd);
        in.fadeout = static_cast<uint16_t>(t.fileFadeout << 1);
    }
    song->tickRoutine = songTick;
    return song;
}

Player::Player(const TestModule& module) : song_(buildSong(module)) {
    for (int i = 0; i < voiceCount; ++i) {
        voices[i] = Voice{};
        voices[i].index = i;
        voices[i].stepWhole = 1;
    }
    prepareSequencer(*song_);
}

void Player::tick() { song_->tickRoutine(*song_); }

void Player::ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
}

}  // namespace replayer_test
