// Builds the replayer tests' modules with the XM writer, loads them with the
// player's loader and steps them through the sequencer.
#include "tests/replayer_fixture.h"

#include "music/sequencer.h"

#include <gtest/gtest.h>

#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace replayer_test {

using namespace music;

// Pads with empty rows up to rowCount, or cuts off the extra rows. It then sets every row,
// including the given ones, to exactly channels cells.
std::vector<Row> pattern(int rowCount, std::vector<Row> rows, int channels) {
    rows.resize(rowCount, Row(channels));
    for (Row& r : rows) r.resize(channels);
    return rows;
}

namespace {

// Copies the points, type, sustain and loop points into the writer's envelope form.
xmwriter::XmEnvelope xmEnvelope(const TestEnvelope& e) {
    xmwriter::XmEnvelope out;
    for (const EnvelopePoint& p : e.points) out.points.push_back({p.x, p.y});
    out.type = e.type;
    out.sustain = e.sustain;
    out.loopStart = e.loopStart;
    out.loopEnd = e.loopEnd;
    return out;
}

}  // namespace

// Writes each pattern row by row, with channels cells per row. row.at throws if a row is shorter
// than channels, so rows should come from pattern().
std::vector<uint8_t> writeModule(const TestModule& m) {
    xmwriter::XmModule xm;
    xm.channelCount = static_cast<uint16_t>(m.channels);
    xm.flags = m.flags;
    xm.defaultSpeed = static_cast<uint16_t>(m.speed);
    xm.defaultBpm = static_cast<uint16_t>(m.bpm);
    xm.restartPosition = static_cast<uint16_t>(m.restart);
    xm.orders = m.orders;
    for (const std::vector<Row>& rows : m.patterns) {
        xmwriter::XmPattern p;
        p.rowCount = static_cast<uint16_t>(rows.size());
        for (const Row& row : rows) {
            for (int c = 0; c < m.channels; ++c) {
                const Cell& cell = row.at(c);
                // The fixture's key-off note becomes the writer's key-off value; all other notes
                // pass through unchanged.
                const uint8_t note = cell.note == keyOffNote ? xmwriter::xmKeyOff : cell.note;
                p.cells.push_back({note, cell.instrument, cell.volume, cell.effect, cell.param});
            }
        }
        xm.patterns.push_back(std::move(p));
    }
    for (const TestInstrument& t : m.instruments) {
        xmwriter::XmInstrument in;
        in.volumeEnvelope = xmEnvelope(t.volumeEnvelope);
        in.panningEnvelope = xmEnvelope(t.panningEnvelope);
        in.fadeout = t.fileFadeout;
        xmwriter::XmSample s;
        s.bits = 16;
        // Each instrument gets one 16-bit square wave that switches between -8000 and +8000 on
        // every frame. A looped instrument loops over its whole length.
        for (uint32_t f = 0; f < t.lengthFrames; ++f) s.frames.push_back(static_cast<int16_t>(f & 1 ? 8000 : -8000));
        if (t.looped) {
            s.loop = xmwriter::XmLoop::forward;
            s.loopLengthFrames = t.lengthFrames;
        }
        s.volume = t.volume;
        s.finetune = t.finetune;
        s.panning = static_cast<uint8_t>(t.panning);
        s.relativeNote = t.relativeNote;
        in.samples.push_back(std::move(s));
        xm.instruments.push_back(std::move(in));
    }
    return xmwriter::writeXm(xm);
}

SongPtr buildSong(const TestModule& module) {
    const std::vector<uint8_t> bytes = writeModule(module);
    LoadError error;
    // On failure the loader's message is attached to the test failure, and the null song is still
    // returned for the caller to check.
    SongPtr song = moduleio::loadSongFromBytes(bytes, nullptr, &error);
    EXPECT_NE(song, nullptr) << error.message;
    return song;
}

// song_ is declared before player_, so the Song exists before the player is built on it and is
// destroyed after the player.
TestPlayer::TestPlayer(const TestModule& module)
    : song_(buildSong(module)), player_(std::make_unique<music::Player>(*song_)) {}

// Advances the sequencer by one tick directly on the player's state.
void TestPlayer::tick() { songTick(player_->state()); }

void TestPlayer::ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
}

}  // namespace replayer_test
