/*
 * Checks the sequencer on songs built in memory: songOf writes an XM module with xmwriter and
 * loads it through moduleio, giving a Song as a file would. PlayerState is then driven directly:
 * setBpm sets the tick length, prepareSequencer returns a state to the song's start, songTick
 * advances one tick and starts rows and orders, and lookupSample resolves a channel's instrument
 * and note. Failed lookups give the shared emptyInstrument and emptySample.
 */
#include "music/sequencer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "music/player.h"
#include "music/player_state.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

using namespace music;

using SongPtr = std::unique_ptr<Song>;

// Patterns of the given row counts, played in the given order.
SongPtr songOf(std::vector<uint16_t> rowCounts, std::vector<uint8_t> orders, uint16_t speed,
               uint16_t restart = 0) {
    xmwriter::XmModule m;
    m.channelCount = 3;
    m.defaultSpeed = speed;
    m.restartPosition = restart;
    m.orders = std::move(orders);
    for (uint16_t rows : rowCounts) {
        xmwriter::XmPattern p;
        p.rowCount = rows;
        m.patterns.push_back(p);
    }
    LoadError error;
    // A failed load is reported with the loader's message and the null song is returned for the
    // caller's ASSERT_TRUE.
    SongPtr song = moduleio::loadSongFromBytes(xmwriter::writeXm(m), nullptr, &error);
    EXPECT_TRUE(song) << error.message;
    return song;
}

TEST(Sequencer, TempoRoundsTheTickRateToSinglePrecision) {
    // At 44100 Hz, 44100 × 2.5 / BPM gives 882 for 125 and 711 for 155 with the fraction dropped;
    // 49, 63, 98 and 126 divide exactly (2250, 1750, 1125, 875) yet expect one frame less.
    const std::pair<int, int> cases[] = {{32, 3445}, {49, 2249}, {63, 1749}, {98, 1124},
                                         {125, 882}, {126, 874}, {155, 711}, {255, 432}};
    Song song;
    song.defaultBpm = 125;
    PlayerState player(song, 44100, music::Profile::show);
    for (auto [bpm, frames] : cases) {
        setBpm(player, bpm);
        EXPECT_EQ(player.bpm, bpm);
        EXPECT_EQ(player.samplesPerTick, frames) << "BPM " << bpm;
    }
}

TEST(Sequencer, PreparationStartsAtTheTopWithCleanChannels) {
    SongPtr song = songOf({4}, {0}, 5);
    ASSERT_TRUE(song);
    // Set after loading, so the 155 and its 711 frames come from the song object, not the module.
    song->defaultBpm = 155;
    PlayerState player(*song, 44100, music::Profile::show);
    // Counters and channels are filled with garbage first, so each value checked below must have
    // been reset by prepareSequencer; voice is nulled to give channel 3 a known value.
    player.row = player.orderPosition = player.tick = player.samplesLeft = player.elapsedMs = 7;
    player.nextRow = player.nextOrder = 3;
    for (Channel& ch : player.channels) {
        std::memset(static_cast<void*>(&ch), 0x5A, sizeof ch);
        ch.voice = nullptr;
    }
    prepareSequencer(player);
    EXPECT_EQ(player.globalVolume, 64);
    EXPECT_EQ(player.speed, 5);
    EXPECT_EQ(player.bpm, 155);
    EXPECT_EQ(player.samplesPerTick, 711);
    for (int32_t zero : {player.row, player.orderPosition, player.tick, player.samplesLeft, player.elapsedMs})
        EXPECT_EQ(zero, 0);
    EXPECT_EQ(player.nextRow, -1);
    EXPECT_EQ(player.nextOrder, -1);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(player.channels[i].voice, &player.voices[i]);
        EXPECT_EQ(player.channels[i].volume, 0);
        EXPECT_EQ(player.channels[i].fadeout, 0);
        EXPECT_EQ(player.channels[i].flags, 0);
    }
    EXPECT_EQ(player.channels[3].voice, nullptr);  // beyond the song's channels: untouched
}

// (order position, row) at each row start over the given number of ticks.
std::vector<std::pair<int, int>> rowStarts(PlayerState& player, int ticks) {
    std::vector<std::pair<int, int>> starts;
    for (int t = 0; t < ticks; ++t) {
        // Read before the call because songTick advances tick; the pair recorded after it is the
        // row this tick started.
        const bool rowStart = player.tick == 0;
        songTick(player);
        if (rowStart) starts.emplace_back(player.orderPosition, player.row);
    }
    return starts;
}

TEST(Sequencer, TicksMakeRowsAndRowsWalkTheOrderList) {
    SongPtr song = songOf({2, 3}, {1, 0, 1}, 5, 1);
    ASSERT_TRUE(song);
    Player started(*song);
    PlayerState& player = started.state();
    // The very first tick is the start of order 0, row 0.
    songTick(player);
    EXPECT_EQ(player.orderPosition, 0);
    EXPECT_EQ(player.row, 0);
    EXPECT_EQ(player.tick, 1);
    for (int t = 1; t < 5; ++t) {
        EXPECT_EQ(player.tick, t);
        songTick(player);
        EXPECT_EQ(player.row, 0);
    }
    EXPECT_EQ(player.tick, 0);
    // Back at the top, 55 ticks at speed 5 are 11 row starts, enough to pass the order list's end
    // once.
    prepareSequencer(player);
    // Order 0 is pattern 1 (3 rows), order 1 pattern 0 (2 rows), order 2 pattern 1;
    // after the last order the song goes on at the restart position, 1.
    const std::vector<std::pair<int, int>> expected = {
        {0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}, {2, 0}};
    EXPECT_EQ(rowStarts(player, 5 * 11), expected);
}

TEST(Sequencer, SpeedZeroStartsARowOnEveryTick) {
    SongPtr song = songOf({4}, {0}, 0);
    ASSERT_TRUE(song);
    Player started(*song);
    PlayerState& player = started.state();
    // Each of the 5 ticks starts a row; the fifth wraps the single 4-row order back to row 0.
    const std::vector<std::pair<int, int>> expected = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 0}};
    EXPECT_EQ(rowStarts(player, 5), expected);
    EXPECT_EQ(player.tick, 0);
}

TEST(Sequencer, AJumpOutsideTheSongOrThePatternStartsOver) {
    // Order 0 plays pattern 1 (64 rows) and order 1 pattern 0 (4 rows), so row 40 fits order 0 but
    // row 63 does not fit order 1.
    SongPtr song = songOf({4, 64}, {1, 0}, 3);
    ASSERT_TRUE(song);
    Player started(*song);
    PlayerState& player = started.state();
    player.nextOrder = 1;
    player.nextRow = 63;  // a break target past the 4 rows of pattern 0
    songTick(player);
    EXPECT_EQ(player.orderPosition, 1);
    EXPECT_EQ(player.row, 0);
    // Reset so the next songTick is a row start and takes up the new jump.
    player.tick = 0;
    player.nextOrder = 9;  // past the song
    player.nextRow = 40;
    songTick(player);
    EXPECT_EQ(player.orderPosition, 0);
    EXPECT_EQ(player.row, 40);
}

TEST(Sequencer, LookupSampleFollowsTheInstrumentAndItsSampleMap) {
    xmwriter::XmModule m;
    m.channelCount = 1;
    m.orders = {0};
    m.patterns.resize(1);
    xmwriter::XmInstrument ins;
    ins.samples.resize(2);
    ins.samples[0].frames = {1, 2};
    ins.samples[1].frames = {3};
    // Note 10 maps to the second sample; note 0 keeps its default entry, which the cases expect to
    // give samples[0].
    ins.sampleMap[10] = 1;
    ins.sampleMap[11] = 5;   // no such sample in the instrument
    ins.sampleMap[12] = 16;  // past the 16 slots
    m.instruments = {ins};
    LoadError error;
    SongPtr song = moduleio::loadSongFromBytes(xmwriter::writeXm(m), nullptr, &error);
    ASSERT_TRUE(song) << error.message;
    const Instrument* first = &song->instruments[0];

    struct Case {
        uint8_t instrument, note;
        const Instrument* expectedInstrument;
        const Sample* expectedSample;
    };
    // ch.instrument is an index from 0 here, so 1 is past this one-instrument song and fails even
    // for the mapped note 10.
    const Case cases[] = {
        {0, 0, first, first->samples[0]},
        {0, 10, first, first->samples[1]},
        {0, 11, first, &emptySample},
        {0, 12, first, &emptySample},
        {0, 200, first, &emptySample},
        {1, 10, &emptyInstrument, &emptySample},
        {127, 0, &emptyInstrument, &emptySample},
    };
    for (const Case& c : cases) {
        Channel ch;
        ch.instrument = c.instrument;
        ch.note = c.note;
        const SampleLookup found = lookupSample(*song, ch);
        EXPECT_EQ(found.instrument, c.expectedInstrument) << int{c.instrument} << "/" << int{c.note};
        EXPECT_EQ(found.sample, c.expectedSample) << int{c.instrument} << "/" << int{c.note};
    }
    // The one-frame second sample loads with length 1; the empty instrument has no samples and no
    // volume envelope.
    EXPECT_EQ(first->samples[1]->length, 1u);
    EXPECT_EQ(emptyInstrument.sampleCount, 0);
    EXPECT_EQ(emptyInstrument.volumeEnvelope.type, 0);
}

}  // namespace
