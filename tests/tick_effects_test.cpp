// The effects on the ticks after a row start: arpeggio, portamento, tone
// portamento, volume slide and multi retrigger, stepped through the sequencer.
#include <gtest/gtest.h>

#include <vector>

#include "music/tick_effects.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace music;
using namespace replayer_test;

// With the linear frequency table, parameter 0x37 cycles the period delta through 0, 3 × 64 = 192
// and 7 × 64 = 448 over three ticks, starting on the row's first tick. Without the table, the
// delta stays 0 and the voice step never changes. The frequency flag is raised on every tick
// either way.
TEST(TickEffects, ArpeggioOnTheLinearTableOnly) {
    for (uint16_t flags : {linearFrequencyTable, uint16_t{0}}) {
        TestModule m;
        m.flags = flags;
        m.patterns = {pattern(4, {{cell(49, 1, 0, 0, 0x37)}})};
        TestPlayer player(m);
        std::vector<int32_t> deltas;
        std::vector<uint32_t> steps;
        for (int t = 0; t < 6; ++t) {
            player.tick();
            deltas.push_back(player.channel().periodDelta);
            steps.push_back(player.voice().stepFraction);
            EXPECT_TRUE(player.channel().flags & CH_FREQUENCY);
        }
        if (flags) {
            EXPECT_EQ(deltas, (std::vector<int32_t>{0, 192, 448, 0, 192, 448}));
            EXPECT_GT(steps[1], steps[0]);  // a positive delta raises the pitch
            EXPECT_GT(steps[2], steps[1]);
        } else {
            EXPECT_EQ(deltas, std::vector<int32_t>(6, 0));
            EXPECT_EQ(steps, std::vector<uint32_t>(6, steps[0]));
        }
    }
}

// At speed 31, a row lasts 31 ticks. Each tick after the first takes parameter × 4 off the period,
// so 0x10 gives steps of 64 from 4608: 4544, 4480, 4416.
TEST(TickEffects, PortamentoUpStopsAt56AndDownHasNoLimit) {
    TestModule m;
    m.speed = 31;
    // Rows with a zero parameter go on from the memory.
    m.patterns = {pattern(8, {{cell(49, 1, 0, 1, 0x10)}, {cell(0, 0, 0, 1, 0)}, {cell(0, 0, 0, 1, 0)},
                              {cell(0, 0, 0, 2, 0xFF)}})};
    TestPlayer player(m);
    player.tick();
    std::vector<int32_t> periods;
    for (int t = 0; t < 3; ++t) {
        player.tick();
        periods.push_back(player.channel().period);
    }
    EXPECT_EQ(periods, (std::vector<int32_t>{4544, 4480, 4416}));
    // These ticks complete 93 in all, three whole rows of portamento up. 4608 / 64 = 72 steps
    // would reach 0, so the period rests on the floor of 56.
    player.ticks(31 * 3 - 4);
    EXPECT_EQ(player.channel().period, 56);  // 72 ticks reach 0; the floor holds
    // 0xFF × 4 = 1020 is added on each of the row's 30 ticks after tick 0, with no upper clamp.
    player.ticks(31);  // a row of portamento down at 0xFF: 30 ticks of +1020
    EXPECT_EQ(player.channel().period, 56 + 30 * 1020);
    EXPECT_TRUE(player.channel().flags & CH_FREQUENCY);
}

// Period 4608 to 4000 at 0x20: instrument 2 (finetune 64) puts note 58 on 4000.
TEST(TickEffects, TonePortamentoReachesItsTargetExactly) {
    TestModule m;
    m.instruments.push_back(instrument(64, 128, 64));
    // The second row gives an instrument with no note. The third row slides to note 58 at 0x20,
    // that is 128 per tick.
    m.patterns = {pattern(4, {{cell(49, 1)}, {cell(0, 2)}, {cell(58, 0, 0, 3, 0x20)}})};
    TestPlayer player(m);
    // On the slide row's first tick, only the target is set: the period keeps 4608 and neither a
    // trigger nor a frequency change is flagged.
    player.ticks(13);
    EXPECT_EQ(player.channel().portaTarget, 4000);
    EXPECT_EQ(player.channel().period, 4608);
    EXPECT_FALSE(player.channel().flags & (CH_TRIGGER | CH_FREQUENCY));
    std::vector<int32_t> periods;
    for (int t = 1; t < 6; ++t) {
        player.tick();
        periods.push_back(player.channel().period);
        EXPECT_TRUE(player.channel().flags & CH_FREQUENCY);
    }
    // 4608 falls by 128 per tick until 4096. The last step stops exactly on 4000 instead of
    // overshooting to 3968.
    EXPECT_EQ(periods, (std::vector<int32_t>{4480, 4352, 4224, 4096, 4000}));
}

// Upward, the step of 0x10 × 4 = 64 takes 4000 to 4064, then clamps to 4100 instead of 4128. Once
// on target, the period stays put, yet the frequency flag is still set.
TEST(TickEffects, TonePortamentoStepUpwardsAndAtTarget) {
    Channel ch;
    ch.period = 4000;
    ch.portaTarget = 4100;
    ch.portaSpeed = 0x10;
    tonePortamentoStep(ch);
    EXPECT_EQ(ch.period, 4064);
    tonePortamentoStep(ch);
    EXPECT_EQ(ch.period, 4100);
    ch.flags = 0;
    tonePortamentoStep(ch);
    EXPECT_EQ(ch.period, 4100);
    EXPECT_EQ(ch.flags, CH_FREQUENCY);
}

// Volume column 0x10..0x50 sets volume 0..64, so 0x30 starts at 32. A nonzero high nibble slides
// up by that much per tick, or else the low nibble slides down. Results are clamped to 0..64: 0x0F
// from 64 gives 49, 34, 19, 4, 0. The volume flag is raised on every tick, even when the volume
// does not move.
TEST(TickEffects, VolumeSlideFromItsMemory) {
    struct Case {
        uint8_t param;
        uint8_t startVolumeColumn;
        std::vector<int32_t> volumes;  // ticks 1..5
    };
    const Case cases[] = {
        {0x52, 0x30, {37, 42, 47, 52, 57}},  // the high nibble wins
        {0x0F, 0x50, {49, 34, 19, 4, 0}},
        {0xF0, 0x40, {63, 64, 64, 64, 64}},
        {0x00, 0x30, {32, 32, 32, 32, 32}},  // no memory yet: nothing moves
    };
    for (const Case& c : cases) {
        TestModule m;
        m.patterns = {pattern(4, {{cell(49, 1, c.startVolumeColumn, 10, c.param)}})};
        TestPlayer player(m);
        player.tick();
        std::vector<int32_t> volumes;
        for (int t = 1; t < 6; ++t) {
            player.tick();
            volumes.push_back(player.channel().volume);
            EXPECT_TRUE(player.channel().flags & CH_VOLUME);
        }
        EXPECT_EQ(volumes, c.volumes) << std::hex << int(c.param);
    }
}

// The high nibble picks the volume change and the low nibble the interval in ticks. 0x83
// retriggers on tick 3 only, 0x50 never retriggers, and 0x52 retriggers on ticks 2 and 4. Kind 6
// from 64 gives 64·2/3 = 42, then 28, 18, 12, 8. Kind 14 from 50 gives 75, clamped to 64. Kind 0
// leaves the volume flag down on a retrigger.
TEST(TickEffects, MultiRetrigger) {
    struct Case {
        uint8_t param;
        uint8_t volumeColumn;
        std::vector<bool> triggers;  // ticks 1..5
        std::vector<int32_t> volumes;
        bool volumeFlag;             // raised on a retrigger tick
    };
    const Case cases[] = {
        {0x83, 0x40, {false, false, true, false, false}, {48, 48, 48, 48, 48}, true},
        {0x11, 0x40, {true, true, true, true, true}, {47, 46, 45, 44, 43}, true},
        {0x03, 0x40, {false, false, true, false, false}, {48, 48, 48, 48, 48}, false},
        {0x50, 0x40, {false, false, false, false, false}, {48, 48, 48, 48, 48}, false},
        {0x61, 0x50, {true, true, true, true, true}, {42, 28, 18, 12, 8}, true},
        {0xE1, 0x42, {true, true, true, true, true}, {64, 64, 64, 64, 64}, true},
        {0x71, 0x31, {true, true, true, true, true}, {16, 8, 4, 2, 1}, true},
        {0x52, 0x20, {false, true, false, true, false}, {16, 0, 0, 0, 0}, true},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.patterns = {pattern(4, {{cell(49, 1, c.volumeColumn, 27, c.param)}})};
        TestPlayer player(m);
        player.tick();
        std::vector<bool> triggers;
        std::vector<int32_t> volumes;
        for (int t = 1; t < 6; ++t) {
            // The voice's address is taken before the tick, so that a retrigger can be seen moving
            // the channel to a different voice.
            const Voice* before = &player.voice();
            player.tick();
            const bool triggered = (player.channel().flags & CH_TRIGGER) != 0;
            triggers.push_back(triggered);
            volumes.push_back(player.channel().volume);
            if (triggered) {
                EXPECT_NE(&player.voice(), before);  // the sounding note is handed off
                EXPECT_EQ(player.voice().positionWhole, 0u);
                EXPECT_EQ((player.channel().flags & CH_VOLUME) != 0, c.volumeFlag) << std::hex << int(c.param);
            }
        }
        EXPECT_EQ(triggers, c.triggers) << std::hex << int(c.param);
        EXPECT_EQ(volumes, c.volumes) << std::hex << int(c.param);
    }
}

TEST(TickEffects, RetriggerVolumeChangeKinds) {
    // By kind: 0 and 8 leave the volume unchanged. Kinds 1..5 subtract 1, 2, 4, 8, 16 and kinds
    // 9..13 add them. Kind 6 multiplies by 2/3 (40 → 26), 7 halves, 14 multiplies by 3/2 and 15
    // doubles. 80 shows that this function itself does not clamp.
    const int32_t expected[16] = {40, 39, 38, 36, 32, 24, 26, 20, 40, 41, 42, 44, 48, 56, 60, 80};
    for (uint8_t kind = 0; kind < 16; ++kind) EXPECT_EQ(retriggerVolume(kind, 40), expected[kind]) << int(kind);
    // -3 >> 1 is -2, whereas -3 / 2 would give -1.
    EXPECT_EQ(retriggerVolume(7, -3), -2);  // an arithmetic shift, not a division
}

}  // namespace
