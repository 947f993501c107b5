/*
 * Checks compose::expandScore, which turns a text score of track, echo and pattern lines into an
 * Arrangement of patterns, each holding channelCount cells per row. Each case expands a small
 * score and reads cells back: note numbers, carried lengths and volumes, chords and rings spread
 * over channels, and echoes that spill into the next pattern. A last case checks the refusals and
 * their line-numbered messages.
 */
#include "tools/compose/score.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using compose::Arrangement;
using music::Cell;

// Expands a score meant to be valid; a failure marks the test failed with expandScore's message,
// and the arrangement is still returned.
Arrangement expand(const std::string& score) {
    Arrangement a;
    std::string error;
    EXPECT_TRUE(compose::expandScore(score, a, error)) << error;
    return a;
}

const Cell& cellAt(const Arrangement& a, int pattern, int row, int channel) {
    // Cells are row-major: row 16, channel 2 of a 4-channel arrangement is index 66; at() throws
    // rather than reading past a pattern.
    return a.patterns.at(pattern).at(static_cast<size_t>(row * a.channelCount + channel));
}

TEST(Score, NotesLandOnTheirRowsWithLengthsAndVolumesCarriedOn) {
    const Arrangement a = expand(R"(
track lead instrument=4 channels=0 volume=40
pattern   # a comment; C#5 below is a note
lead C4/8 C#4 Bb3@32/16 | B7 .
)");
    ASSERT_EQ(a.channelCount, 1);
    ASSERT_EQ(a.patterns.size(), 1u);
    // The lengths fill 64 rows: C4 takes 8, C#4 carries /8, Bb3 takes 16, B7 carries 16 from the
    // bar at 32, and '.' leaves 48 to 63 empty. The expected 20 after @32 is half the track's 40
    // and carries on to B7.
    struct Expect { int row, note, volume; } expected[] = {
        {0, 49, 0x10 + 40}, {8, 50, 0x10 + 40}, {16, 47, 0x10 + 20}, {32, 96, 0x10 + 20}, {48, 0, 0}};
    for (const Expect& e : expected) {
        const Cell& c = cellAt(a, 0, e.row, 0);
        EXPECT_EQ(c.note, e.note) << "row " << e.row;
        EXPECT_EQ(c.volume, e.volume) << "row " << e.row;
        EXPECT_EQ(c.instrument, e.note ? 4 : 0) << "row " << e.row;
        EXPECT_EQ(c.effect, 0);
    }
    EXPECT_EQ(cellAt(a, 0, 1, 0).note, 0) << "a note takes one cell, not its whole length";
}

TEST(Score, ChordsSpreadAndLegatoCarriesTheEnvelopeUntilAKeyOff) {
    const Arrangement a = expand(R"(
track pad instrument=2 channels=1,2,3 volume=64 mode=chord legato
pattern
pad [D3 F3 A3]/16 [D3 G3 .]/16 @32/16 ^/8 [C3 . .]/8
)");
    // Channels 1 to 3 give four cells per row; channel 0 counts though no track uses it.
    ASSERT_EQ(a.channelCount, 4);
    EXPECT_EQ(cellAt(a, 0, 0, 1).instrument, 2);
    EXPECT_EQ(cellAt(a, 0, 0, 2).note, 42);  // F-3
    EXPECT_EQ(cellAt(a, 0, 16, 2).note, 44);  // G-3 on a sounding channel: no new instrument
    EXPECT_EQ(cellAt(a, 0, 16, 2).instrument, 0);
    EXPECT_EQ(cellAt(a, 0, 16, 3).note, 0) << "'.' leaves the channel alone";
    for (int ch = 1; ch <= 3; ++ch) {
        EXPECT_EQ(cellAt(a, 0, 32, ch).volume, 0x10 + 32) << "a bare volume reaches every channel";
        EXPECT_EQ(cellAt(a, 0, 32, ch).note, 0);
        EXPECT_EQ(cellAt(a, 0, 48, ch).note, 97) << "key-off on every channel";
    }
    EXPECT_EQ(cellAt(a, 0, 56, 1).instrument, 2) << "a released channel starts afresh";
}

TEST(Score, RingsRotateAndEchoesFollowIntoTheNextPattern) {
    const Arrangement a = expand(R"(
track keys instrument=1 channels=0,1 volume=40 mode=ring
echo  late of=keys channel=2 delay=20 volume=50
track kick instrument=5 channels=3 volume=64 note=C4
pattern
keys A4/16 B4 C5 D5
kick %16:xo9.
pattern
keys ^/64
)");
    // The ring alternates channels 0 and 1 per note, and the echo repeats each on channel 2 twenty
    // rows later, so D5 at row 48 lands on row 4 of pattern 1.
    EXPECT_EQ(cellAt(a, 0, 0, 0).note, 58);
    EXPECT_EQ(cellAt(a, 0, 16, 1).note, 60);
    EXPECT_EQ(cellAt(a, 0, 32, 0).note, 61);
    EXPECT_EQ(cellAt(a, 0, 20, 2).note, 58);
    EXPECT_EQ(cellAt(a, 0, 20, 2).instrument, 1);
    EXPECT_EQ(cellAt(a, 0, 20, 2).volume, 0x10 + 20);
    EXPECT_EQ(cellAt(a, 0, 36, 2).note, 60) << "notes from every channel of the ring are echoed";
    EXPECT_EQ(cellAt(a, 1, 4, 2).note, 63) << "the last echo spills into the next pattern";
    EXPECT_EQ(cellAt(a, 1, 20, 2).note, 97) << "a key-off of the whole ring is echoed once";
    // Each kick step is 16 rows: volumes 64, 32, 64 at rows 0, 16, 32, and nothing at 48.
    EXPECT_EQ(cellAt(a, 0, 0, 3).volume, 0x10 + 64);
    EXPECT_EQ(cellAt(a, 0, 16, 3).volume, 0x10 + 32);
    EXPECT_EQ(cellAt(a, 0, 32, 3).volume, 0x10 + 64);
    EXPECT_EQ(cellAt(a, 0, 48, 3).note, 0);
}

TEST(Score, MistakesAreRefusedWithWhereTheyAre) {
    const std::string tracks = "track t instrument=1 channels=0 volume=64\ntrack c instrument=2 channels=1,2 mode=chord\n";
    struct Case { const char* body; const char* expected; } cases[] = {
        {"pattern\nt C4/32 | C4/16 | C4/16\n", "line 4: bar line at row 48 of the pattern"},
        {"pattern\nt C4/60 D4/8\n", "line 4: track 't' runs past the pattern (68 rows of 64)"},
        {"pattern\nt C4/60\npattern\n", "line 5: track 't' fills 60 rows of pattern 0, not 64"},
        {"pattern\nt H4/64\n", "line 4: bad note 'H4'"},
        {"pattern\nt C8/64\n", "line 4: bad note 'C8'"},
        {"pattern\nt C4@65/64\n", "line 4: bad volume in 'C4@65/64'"},
        {"pattern\nc D4/64\n", "line 4: a single note on chord track 'c'; write it as a chord"},
        {"pattern\nc [D4 F4 A4]/64\n", "line 4: chord '[D4 F4 A4]/64' has more notes than channels"},
        {"pattern\nx C4/64\n", "line 4: unknown track 'x'"},
        {"track u instrument=3 channels=2\n", "line 3: channel 2 already belongs to 'c'"},
        {"", "the score has no pattern"},
    };
    for (const Case& c : cases) {
        Arrangement a;
        std::string error;
        EXPECT_FALSE(compose::expandScore(tracks + c.body, a, error)) << c.body;
        EXPECT_EQ(error, c.expected) << c.body;
    }
}

}  // namespace
