// Small modules for the replayer tests: one description in plain structs, written
// as an XM module and loaded by the player's loader, and a player that steps it
// tick by tick through songTick.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "music/channel.h"
#include "music/player.h"
#include "music/player_state.h"
#include "music/song.h"
#include "music/voice.h"

namespace replayer_test {

struct TestEnvelope {
    std::vector<music::EnvelopePoint> points;
    uint8_t type = 0;  // envelopeOn | envelopeSustain | envelopeLoop
    uint8_t sustain = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
};

inline TestEnvelope envelope(std::vector<music::EnvelopePoint> points, uint8_t type, uint8_t sustain = 0,
                             uint8_t loopStart = 0, uint8_t loopEnd = 0) {
    TestEnvelope e;
    e.points = std::move(points);
    e.type = type;
    e.sustain = sustain;
    e.loopStart = loopStart;
    e.loopEnd = loopEnd;
    return e;
}

// One instrument with one sample that every note maps to.
struct TestInstrument {
    uint8_t volume = 64;
    int32_t panning = 128;
    int8_t finetune = 0;
    int8_t relativeNote = 0;
    uint32_t lengthFrames = 64;
    bool looped = false;
    TestEnvelope volumeEnvelope;
    TestEnvelope panningEnvelope;
    uint16_t fileFadeout = 0;  // as stored in the file; the Song holds twice this
};

inline TestInstrument instrument(uint8_t volume, int32_t panning = 128, int8_t finetune = 0,
                                 int8_t relativeNote = 0) {
    TestInstrument t;
    t.volume = volume;
    t.panning = panning;
    t.finetune = finetune;
    t.relativeNote = relativeNote;
    return t;
}

using Row = std::vector<music::Cell>;  // one cell per channel

struct TestModule {
    int channels = 1;
    uint16_t flags = music::linearFrequencyTable;
    int speed = 6;
    int bpm = 125;
    int restart = 0;
    std::vector<uint8_t> orders = {0};
    std::vector<std::vector<Row>> patterns;  // rows of each pattern
    std::vector<TestInstrument> instruments = {TestInstrument{}};
};

// A pattern of rowCount rows of the given width, with rows placed from the top.
std::vector<Row> pattern(int rowCount, std::vector<Row> rows, int channels = 1);

using SongPtr = std::unique_ptr<music::Song>;

// The module's bytes, written by the XM writer.
std::vector<uint8_t> writeModule(const TestModule& module);

// The module written and loaded by the player's loader.
SongPtr buildSong(const TestModule& module);

// Plays a Song from its start: the sequencer and the voice pool as the start of
// playback leaves them.
class TestPlayer {
public:
    explicit TestPlayer(const TestModule& module);
    void tick();                 // one songTick
    void ticks(int count);
    const music::Song& song() const { return *song_; }
    // The playback state: position, tempo, channels, voices.
    music::PlayerState& state() { return player_->state(); }
    music::Channel& channel(int i = 0) { return state().channels[i]; }
    music::Voice& voice(int i = 0) { return *state().channels[i].voice; }
    music::Voice& slot(int i) { return state().voices[i]; }

private:
    SongPtr song_;
    std::unique_ptr<music::Player> player_;
};

inline music::Cell cell(uint8_t note, uint8_t instrument = 0, uint8_t volume = 0, uint8_t effect = 0,
                        uint8_t param = 0) {
    return music::Cell{note, instrument, volume, effect, param};
}

}  // namespace replayer_test
