// The song's length: to the first row played a second time, with the loop it
// starts, on modules built with the XM writer.
#include "music/song_length.h"

#include <gtest/gtest.h>

#include "music/row.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace replayer_test;

constexpr int64_t framesPerTick125 = 882;  // BPM 125 at 44100 Hz

TEST(SongLength, EndsWhereARowWouldBePlayedAgain) {
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        int restart;
        std::vector<std::vector<Row>> patterns;
        int64_t rows;           // rows played before the repeat, 6 ticks each
        int64_t loopStartRows;  // where the repeat lands
    };
    const std::vector<Row> four = pattern(4, {});
    const Case cases[] = {
        {"the order list ends", {0, 1}, 0, {four, pattern(2, {})}, 6, 0},
        {"the end goes back to the restart position", {0, 1, 0}, 1, {four, pattern(2, {})}, 10, 4},
        {"a break in the last order goes to order 0", {0, 1}, 1,
         {four, pattern(4, {{cell(0)}, {cell(0, 0, 0, music::effectPatternBreak, 0)}})}, 6, 0},
        {"a break forward skips rows and ends at the top", {0, 1}, 0,
         {pattern(4, {{cell(0, 0, 0, music::effectPatternBreak, 0x02)}}), four}, 3, 0},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.orders = c.orders;
        m.restart = c.restart;
        m.patterns = c.patterns;
        const SongPtr song = buildSong(m);
        ASSERT_TRUE(song) << c.name;
        const music::SongLength length = music::measureSongLength(*song, 44100);
        EXPECT_FALSE(length.capped) << c.name;
        EXPECT_EQ(length.frames, c.rows * 6 * framesPerTick125) << c.name;
        EXPECT_EQ(length.loopStartFrames, c.loopStartRows * 6 * framesPerTick125) << c.name;
    }
}

TEST(SongLength, TempoChangesCountAtTheirOwnTick) {
    TestModule m;
    m.orders = {0};
    // Row 1 sets 32 BPM at its tick 0: that whole row lasts 3445 frames a tick.
    m.patterns = {pattern(2, {{cell(0)}, {cell(0, 0, 0, music::effectSetSpeed, 0x20)}})};
    const SongPtr song = buildSong(m);
    ASSERT_TRUE(song);
    EXPECT_EQ(music::measureSongLength(*song, 44100).frames, 6 * 882 + 6 * 3445);
}

TEST(SongLength, ASongThatDoesNotComeBackWithinTheLimitIsCapped) {
    // 256 orders of a 256-row pattern at speed 31 and 32 BPM: some 44 hours.
    TestModule m;
    m.speed = 31;
    m.bpm = 32;
    m.orders.assign(256, 0);
    m.patterns = {pattern(256, {})};
    const SongPtr song = buildSong(m);
    ASSERT_TRUE(song);
    const music::SongLength length = music::measureSongLength(*song, 44100);
    EXPECT_TRUE(length.capped);
    EXPECT_EQ(length.frames, music::songLengthLimitSeconds * 44100);
    EXPECT_FALSE(music::measureSongLength(*song, 44100, music::Profile::show, 48 * 3600).capped);
}

}  // namespace
