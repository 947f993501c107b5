// The song's length: to the first row played a second time, with the loop it
// starts, on modules built with the XM writer.
#include "music/song_length.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "music/effects.h"
#include "music/row.h"
#include "tests/replayer_fixture.h"
#include "tests/tick_song_length.h"
#include "tools/module_io/module_io.h"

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

// Pattern loops, pattern delays and a jump beside a break change how long a
// song plays in the tracker's profile; the show's plays through them.
TEST(SongLength, TheTrackerCountsLoopsDelaysAndJumpsAsTheTrackerPlaysThem) {
    using music::Profile;
    const music::Cell loopStart = cell(0, 0, 0, music::effectExtended, 0x60);
    const music::Cell loopTwice = cell(0, 0, 0, music::effectExtended, 0x62);
    const music::Cell delayTwoRows = cell(0, 0, 0, music::effectExtended, 0xE2);
    const music::Cell jumpToOrder2 = cell(0, 0, 0, music::effectPositionJump, 0x02);
    const music::Cell breakToRow2 = cell(0, 0, 0, music::effectPatternBreak, 0x02);
    const music::Cell none = cell(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        std::vector<std::vector<Row>> patterns;
        Profile profile;
        int64_t rows;           // rows played before the repeat, 6 ticks each
        int64_t loopStartRows;
    };
    const std::vector<Row> four = pattern(4, {}, 2);
    // Rows 1..3 three times, then order 0 once more: the tracker starts the
    // next pattern at the loop's start row, which row 1 was already.
    const std::vector<Row> looped = pattern(4, {{none, none}, {loopStart, none}, {none, none}, {loopTwice, none}}, 2);
    const std::vector<Row> delayed = pattern(4, {{none, none}, {delayTwoRows, none}}, 2);
    const std::vector<Row> jumped = pattern(4, {{none, none}, {jumpToOrder2, breakToRow2}}, 2);
    const Case cases[] = {
        {"a pattern loop plays its rows again", {0}, {looped}, Profile::tracker, 10, 1},
        {"the show plays through a pattern loop", {0}, {looped}, Profile::show, 4, 0},
        {"a pattern delay plays its row again", {0}, {delayed}, Profile::tracker, 6, 0},
        {"a jump and a break in one row land on the break's row of the jump's order", {0, 1, 2},
         {jumped, four, four}, Profile::tracker, 4, 0},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.channels = 2;
        m.orders = c.orders;
        m.patterns = c.patterns;
        const SongPtr song = buildSong(m);
        ASSERT_TRUE(song) << c.name;
        const music::SongLength length = music::measureSongLength(*song, 44100, c.profile);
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

// The measure walks rows and takes only the effects that move the position or
// the pace; stepping every tick through the whole replayer must give the very
// same frames, in both profiles, on songs and on rows made to trip it: loops
// in several channels, nested and left behind in a pattern, delays inside
// loops, jumps and breaks past the song or the pattern, speed 0 and F00, a
// tempo changed inside a loop.
TEST(SongLength, RowByRowGivesExactlyWhatTickByTickGives) {
    using music::Cell;
    const auto extended = [](uint8_t param) { return cell(0, 0, 0, music::effectExtended, param); };
    const auto effect = [](uint8_t letter, uint8_t param) { return cell(0, 0, 0, letter, param); };
    const Cell none = cell(0);
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;
        std::vector<std::vector<Row>> patterns;
        int speed = 6;
        int bpm = 125;
        int restart = 0;
    };
    const std::vector<Row> nested = pattern(
        8, {{extended(0x60), none}, {none, extended(0x60)}, {extended(0x62), none}, {none, none},
            {none, extended(0x63)}, {extended(0x61), none}},
        2);
    const std::vector<Row> delayInLoop = pattern(
        6, {{extended(0x60), none}, {extended(0xE3), effect(music::effectSetSpeed, 0x03)},
            {none, extended(0x62)}, {effect(music::effectSetSpeed, 0x40), none}},
        2);
    const std::vector<Row> loopLeftBehind = pattern(4, {{none, none}, {none, extended(0x60)}, {none, none},
                                                        {none, extended(0x61)}}, 2);
    const std::vector<Row> jumpsAway = pattern(
        5, {{none, none}, {effect(music::effectPositionJump, 0x09), none}, {none, none},
            {effect(music::effectPatternBreak, 0x63), effect(music::effectPatternBreak, 0x04)}},
        2);
    const std::vector<Row> speedZero = pattern(
        4, {{effect(music::effectSetSpeed, 0x00), none}, {effect(music::effectSetSpeed, 0xFF), none},
            {extended(0xEF), effect(music::effectSetSpeed, 0x01)}},
        2);
    const std::vector<Row> breakIntoLoop = pattern(
        3, {{extended(0x61), none}, {none, effect(music::effectPatternBreak, 0x02)}}, 2);
    const std::vector<Row> deepNest = pattern(
        6, {{extended(0x60), extended(0x60)}, {extended(0x6F), none}, {none, extended(0x6E)},
            {extended(0x60), none}, {extended(0x63), none}, {extended(0x63), extended(0x62)}},
        2);
    const std::vector<Row> countReadTwice = pattern(
        6, {{extended(0x60), extended(0x60)}, {extended(0x6F), none}, {extended(0x6E), none},
            {extended(0x60), none}, {extended(0x6F), extended(0x6D)}, {none, extended(0x6B)}},
        2);
    const std::vector<Row> blank = pattern(16, {}, 2);
    const Case cases[] = {
        {"loops nested in two channels", {0, 1}, {nested, blank}},
        {"a delay and a tempo inside a loop", {0, 1, 0}, {delayInLoop, blank}, 6, 125, 1},
        {"a loop start that the next pattern starts at", {0, 1, 0, 1}, {loopLeftBehind, blank}},
        {"jumps past the song and breaks past the pattern", {0, 1, 2}, {jumpsAway, blank, loopLeftBehind}},
        {"speed 0, F00, the slowest and the fastest tempo", {0, 1}, {speedZero, nested}, 1, 32},
        {"a break into a loop row, at speed 0 from the header", {0, 1}, {breakIntoLoop, delayInLoop}, 0, 999},
        {"loops of fifteen passes nested, a count read twice a pass", {0, 1}, {deepNest, blank}, 1, 32767},
        {"a loop count read at two rows, inside another loop", {0, 1}, {countReadTwice, blank}, 1, 32767},
        {"the restart position past a loop", {1, 0, 0}, {nested, loopLeftBehind}, 3, 255, 2},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.channels = 2;
        m.orders = c.orders;
        m.patterns = c.patterns;
        m.speed = c.speed;
        m.bpm = c.bpm;
        m.restart = c.restart;
        const SongPtr song = buildSong(m);
        ASSERT_TRUE(song) << c.name;
        for (const music::Profile profile : {music::Profile::show, music::Profile::tracker}) {
            const music::SongLength rows = music::measureSongLength(*song, 44100, profile, 3600);
            const music::SongLength ticks = song_length_reference::measureTickByTick(*song, 44100, profile, 3600);
            SCOPED_TRACE(std::string(c.name) + ", " + music::profileName(profile));
            EXPECT_EQ(rows.frames, ticks.frames);
            EXPECT_EQ(rows.loopStartFrames, ticks.loopStartFrames);
            EXPECT_EQ(rows.capped, ticks.capped);
        }
    }
    // Loops tangled across 32 channels, as the fuzzer found them: loop starts
    // that later rows move, loops that jump forward, counts left half used.
    {
        TestModule m;
        m.channels = 32;
        m.speed = 1;
        m.bpm = 255;
        std::vector<Row> rows(64, Row(32, none));
        for (int c = 0; c < 31; ++c) rows[0][size_t(c)] = extended(0x60);
        rows[0][31] = extended(0x63);
        rows[2][0] = extended(0x63);
        rows[3][3] = extended(0x63);
        for (int c = 19; c < 32; ++c) rows[5][size_t(c)] = extended(0x60);
        for (int c = 0; c < 18; ++c) rows[6][size_t(c)] = extended(0x60);
        rows[6][18] = extended(0x63);
        rows[7][19] = extended(0x63);
        rows[8][22] = extended(0x63);
        m.patterns = {pattern(64, rows, 32)};
        const SongPtr song = buildSong(m);
        ASSERT_TRUE(song);
        const music::SongLength rowsMeasure = music::measureSongLength(*song, 44100, music::Profile::tracker, 3600);
        const music::SongLength ticks =
            song_length_reference::measureTickByTick(*song, 44100, music::Profile::tracker, 3600);
        EXPECT_FALSE(ticks.capped);
        EXPECT_EQ(rowsMeasure.frames, ticks.frames);
        EXPECT_EQ(rowsMeasure.loopStartFrames, ticks.loopStartFrames);
    }
    // The show's tune and three songs of Debian's powermanga-data.
    std::vector<std::string> paths = {MORROWFADE_EMBEDDED_MODULE};
    for (const char* name : {"congratulations", "game", "menu"})
        paths.push_back(std::string("/usr/share/games/powermanga/sounds/music_") + name + ".zik");
    for (const std::string& path : paths) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        ASSERT_FALSE(bytes.empty()) << path << " missing: scripts/setup.sh test installs powermanga-data";
        const SongPtr song = moduleio::loadSongFromBytes(bytes);
        ASSERT_TRUE(song) << path;
        for (const music::Profile profile : {music::Profile::show, music::Profile::tracker}) {
            const music::SongLength rows = music::measureSongLength(*song, 44100, profile);
            const music::SongLength ticks =
                song_length_reference::measureTickByTick(*song, 44100, profile, music::songLengthLimitSeconds);
            SCOPED_TRACE(path + ", " + music::profileName(profile));
            EXPECT_FALSE(rows.capped);
            EXPECT_EQ(rows.frames, ticks.frames);
            EXPECT_EQ(rows.loopStartFrames, ticks.loopStartFrames);
        }
    }
}

}  // namespace
