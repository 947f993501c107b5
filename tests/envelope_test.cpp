// Envelopes and fade-out, stepped once per tick through the sequencer from a
// note with an instrument number.
#include <gtest/gtest.h>

#include <vector>

#include "music/envelope.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace music;
using namespace replayer_test;

struct EnvelopeCase {
    const char* name;
    TestEnvelope envelope;
    int releaseStep;  // 0: never released; k: key-off on the row whose tick 0 is step k
    std::vector<int32_t> expected;
    bool doneAtEnd;
};

// Speed 31 keeps the note on one row unless a release row is needed; with a
// release at step k the speed is k - 1 so that row 1 starts on step k.
std::vector<int32_t> volumeEnvelopeOutputs(const EnvelopeCase& c, bool& done) {
    TestModule m;
    m.instruments[0].volumeEnvelope = c.envelope;
    m.speed = c.releaseStep ? c.releaseStep - 1 : 31;
    std::vector<Row> rows = {{cell(49, 1)}};
    if (c.releaseStep) rows.push_back({cell(keyOffNote)});
    m.patterns = {pattern(64, rows)};
    TestPlayer player(m);
    std::vector<int32_t> out;
    for (size_t i = 0; i < c.expected.size(); ++i) {
        const bool stepped = player.channel().volumeEnvelope.done == 0;
        player.tick();
        out.push_back(player.channel().volumeEnvelope.value);
        // Once done, only the fade-out of a released note still raises the flag.
        EXPECT_EQ((player.channel().flags & CH_VOLUME) != 0, stepped || player.channel().keyOff)
            << c.name << " step " << i + 1;
    }
    done = player.channel().volumeEnvelope.done != 0;
    return out;
}

TEST(Envelope, VolumeEnvelopeSequences) {
    const std::vector<EnvelopeCase> cases = {
        {"line 64 to 0", envelope({{0, 64}, {10, 0}}, envelopeOn), 0,
         {64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0, 0}, true},
        {"sustain then release", envelope({{0, 0}, {4, 64}, {8, 32}}, envelopeOn | envelopeSustain, 1), 8,
         {0, 16, 32, 48, 64, 64, 64, 64, 56, 48, 40, 32, 32, 32}, true},
        {"loop 1..2", envelope({{0, 0}, {2, 40}, {4, 20}}, envelopeOn | envelopeLoop, 0, 1, 2), 0,
         {0, 20, 40, 30, 40, 30, 40, 30, 40}, false},
        {"loop start = loop end", envelope({{0, 0}, {2, 40}, {4, 20}}, envelopeOn | envelopeLoop, 0, 1, 1), 0,
         {0, 20, 40, 30, 20, 20, 20}, true},
        {"sustain on the loop end does not hold",
         envelope({{0, 0}, {2, 40}, {4, 20}}, envelopeOn | envelopeSustain | envelopeLoop, 2, 1, 2), 0,
         {0, 20, 40, 30, 40, 30}, false},
        {"released without sustain goes on", envelope({{0, 0}, {4, 64}, {8, 32}}, envelopeOn), 3,
         {0, 16, 32, 48, 64, 56}, false},
    };
    for (const EnvelopeCase& c : cases) {
        bool done = false;
        EXPECT_EQ(volumeEnvelopeOutputs(c, done), c.expected) << c.name;
        EXPECT_EQ(done, c.doneAtEnd) << c.name;
    }
}

// The loader refuses such envelopes; the step still keeps within its points if
// one reaches it.
TEST(Envelope, MalformedEnvelopesStayWithinTheirPoints) {
    Instrument in;
    in.volumeEnvelope.points[0] = {0, 64};
    in.volumeEnvelope.points[1] = {10, 32};
    in.volumeEnvelope.points[2] = {5, 0};
    in.volumeEnvelope.pointCount = 3;
    in.volumeEnvelope.type = envelopeOn;
    Channel ch;
    std::vector<int32_t> out;
    for (int step = 0; step < 13; ++step) {
        if (!ch.volumeEnvelope.done) envelopeStep(ch, ch.volumeEnvelope, envelopeShape(in.volumeEnvelope), CH_VOLUME);
        out.push_back(ch.volumeEnvelope.value);
    }
    // A point at or before the position is taken on the next tick.
    EXPECT_EQ(out, (std::vector<int32_t>{64, 60, 57, 54, 51, 48, 44, 41, 38, 35, 32, 0, 0}));

    in.volumeEnvelope.points[1] = {1, 0};
    in.volumeEnvelope.pointCount = 200;  // a file byte: more than the twelve stored points
    in.volumeEnvelope.type = envelopeOn | envelopeLoop;
    in.volumeEnvelope.loopStart = 40;
    in.volumeEnvelope.loopEnd = 11;
    const EnvelopeShape shape = envelopeShape(in.volumeEnvelope);
    EXPECT_EQ(shape.pointCount, maxEnvelopePoints);
    EXPECT_FALSE(shape.type & envelopeLoop);
    ch = Channel{};
    for (int step = 0; step < 40 && !ch.volumeEnvelope.done; ++step) envelopeStep(ch, ch.volumeEnvelope, shape, CH_VOLUME);
    EXPECT_EQ(ch.volumeEnvelope.done, 1);
    EXPECT_EQ(ch.volumeEnvelope.point, maxEnvelopePoints - 1);
}

TEST(Envelope, PanningEnvelopeRaisesPanningAndStartsAtCentre) {
    TestModule m;
    m.instruments[0].panningEnvelope = envelope({{0, 0}, {4, 64}}, envelopeOn);
    m.patterns = {pattern(64, {{cell(49, 1)}})};
    TestPlayer player(m);
    std::vector<int32_t> out;
    for (int i = 0; i < 6; ++i) {
        player.tick();
        EXPECT_EQ((player.channel().flags & CH_PANNING) != 0, i < 5);
        out.push_back(player.channel().panningEnvelope.value);
    }
    EXPECT_EQ(out, (std::vector<int32_t>{0, 16, 32, 48, 64, 64}));
}

// File value 128 is a step of 256 per tick: 256 ticks from full to silence,
// the release tick included.
TEST(Envelope, FadeoutCountsFromTheReleaseTick) {
    TestModule m;
    m.instruments[0].fileFadeout = 128;
    m.speed = 31;
    m.patterns = {pattern(64, {{cell(49, 1)}, {cell(keyOffNote)}})};
    TestPlayer player(m);
    player.ticks(31);
    EXPECT_EQ(player.channel().fadeout, 65536);
    player.tick();  // the release
    EXPECT_EQ(player.channel().fadeout, 65536 - 256);
    player.ticks(254);
    EXPECT_EQ(player.channel().fadeout, 256);
    player.tick();
    EXPECT_EQ(player.channel().fadeout, 0);
    EXPECT_TRUE(player.channel().flags & CH_VOLUME);
    player.tick();
    EXPECT_EQ(player.channel().fadeout, 0);
}

TEST(Envelope, FadeoutStepZeroNeverFades) {
    TestModule m;
    m.patterns = {pattern(64, {{cell(49, 1)}, {cell(keyOffNote)}})};
    TestPlayer player(m);
    player.ticks(6 * 10);
    EXPECT_EQ(player.channel().keyOff, 1);
    EXPECT_EQ(player.channel().fadeout, 65536);
}

}  // namespace
