// Row processing at tick 0: note periods, instrument reset, the volume column,
// key-off, the tick-0 effects and pattern breaks, stepped through the sequencer.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "music/pitch.h"
#include "music/row.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace music;
using namespace replayer_test;

TEST(RowProcessing, LinearNotePeriods) {
    struct Case {
        uint8_t note;
        int8_t finetune;
        int8_t relativeNote;
        uint8_t realNote;
        int32_t period;
    };
    // Every case fits period = 7680 - 64 * realNote - finetune / 2, with truncating division and
    // realNote = note - 1 + relativeNote. Note 49 with finetune -11 gives 7680 - 3072 + 5 = 4613,
    // and with finetune 127 it gives 4608 - 63 = 4545.
    const Case cases[] = {
        {49, 0, 0, 48, 4608},   {49, -11, 0, 48, 4613}, {49, 127, 0, 48, 4545},
        {49, 0, -12, 36, 5376}, {1, -128, 0, 0, 7744},  {96, 0, 0, 95, 1600},
        // The note wraps in 8 bits: C-0 a semitone down is note 255.
        {1, 0, -1, 255, 7680 - 64 * 255},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.instruments[0].finetune = c.finetune;
        m.instruments[0].relativeNote = c.relativeNote;
        m.patterns = {pattern(4, {{cell(c.note, 1)}})};
        TestPlayer player(m);
        player.tick();
        const Channel& ch = player.channel();
        EXPECT_EQ(ch.realNote, c.realNote) << int(c.note) << " " << int(c.finetune);
        EXPECT_EQ(ch.notePeriod, c.period) << int(c.note) << " " << int(c.finetune);
        EXPECT_EQ(ch.period, c.period);
        // A fresh note with an instrument must set exactly these four flags and no others.
        EXPECT_EQ(ch.flags, CH_TRIGGER | CH_FREQUENCY | CH_VOLUME | CH_PANNING);
    }
}

// With the Amiga table, C-4 is period 1712 (8363 Hz), octaves halve the period and
// finetune moves it by 1/128 semitone.
TEST(RowProcessing, AmigaNotePeriods) {
    struct Case {
        uint8_t realNote;
        int8_t finetune;
        int32_t period;
    };
    // Each 12 notes halve the period, so realNote 0 is 1712 * 16 = 27392. Finetune 127 brings note
    // 48 to 1617, one step from note 49's 1616, and -128 moves it to 1814. The extreme note 255
    // with finetune 127 still gives period 1.
    const Case cases[] = {
        {48, 0, 1712}, {60, 0, 856}, {36, 0, 3424}, {0, 0, 27392}, {49, 0, 1616}, {57, 0, 1018},
        {48, 127, 1617}, {48, -128, 1814}, {0, -128, 29021}, {255, 127, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(amigaNotePeriod(c.realNote, c.finetune), c.period) << int(c.realNote) << " " << int(c.finetune);
    }
    TestModule m;
    m.flags = 0;
    // With the default instrument, note 61 is realNote 60, so the period is 856. The voice step is
    // checked against 14317056 / 856 at a 44100 output rate.
    m.patterns = {pattern(4, {{cell(61, 1)}})};
    TestPlayer player(m);
    player.tick();
    EXPECT_EQ(player.channel().period, 856);
    EXPECT_EQ(player.voice().stepFraction, voiceStep(14317056 / 856, 44100).fraction);
}

TEST(RowProcessing, VolumeColumnAtTickZeroAndOnLaterTicks) {
    struct Case {
        uint8_t value;
        std::array<int32_t, 3> volume;   // after ticks 0, 1, 2; sample volume 32
        std::array<int32_t, 3> panning;  // sample panning 128
    };
    // Values below 0x10 and from 0x51 to 0x5F do nothing, and 0x10..0x50 set the volume to the
    // value minus 0x10. 0x6x and 0x7x slide the volume by x on each of the three ticks, within
    // 0..64: 0x6F gives 17, 2, 0. 0x8x and 0x9x move it once. 0xCx sets panning to x * 16, and
    // 0xDx and 0xEx slide panning by x per tick.
    const Case cases[] = {
        {0x0F, {32, 32, 32}, {128, 128, 128}}, {0x10, {0, 0, 0}, {128, 128, 128}},
        {0x50, {64, 64, 64}, {128, 128, 128}}, {0x51, {32, 32, 32}, {128, 128, 128}},
        {0x5F, {32, 32, 32}, {128, 128, 128}}, {0x65, {27, 22, 17}, {128, 128, 128}},
        {0x6F, {17, 2, 0}, {128, 128, 128}},   {0x75, {37, 42, 47}, {128, 128, 128}},
        {0x7F, {47, 62, 64}, {128, 128, 128}}, {0x85, {27, 27, 27}, {128, 128, 128}},
        {0x95, {37, 37, 37}, {128, 128, 128}}, {0x9F, {47, 47, 47}, {128, 128, 128}},
        {0xA5, {32, 32, 32}, {128, 128, 128}}, {0xB5, {32, 32, 32}, {128, 128, 128}},
        {0xC0, {32, 32, 32}, {0, 0, 0}},       {0xC8, {32, 32, 32}, {128, 128, 128}},
        {0xCF, {32, 32, 32}, {240, 240, 240}}, {0xD3, {32, 32, 32}, {125, 122, 119}},
        {0xE3, {32, 32, 32}, {131, 134, 137}},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.instruments[0].volume = 32;
        m.patterns = {pattern(4, {{cell(49, 1, c.value)}})};
        TestPlayer player(m);
        for (int t = 0; t < 3; ++t) {
            player.tick();
            EXPECT_EQ(player.channel().volume, c.volume[t]) << std::hex << int(c.value) << " tick " << t;
            EXPECT_EQ(player.channel().panning, c.panning[t]) << std::hex << int(c.value) << " tick " << t;
        }
    }
}

// Panning slides of the volume column are not limited on the channel; the voice
// clamps what it hears.
TEST(RowProcessing, PanningSlideLeavesTheRangeOnTheChannelOnly) {
    TestModule m;
    m.instruments[0].panning = 250;
    m.patterns = {pattern(4, {{cell(49, 1, 0xEF)}})};
    TestPlayer player(m);
    player.ticks(3);
    // Three ticks of 0xEF add 15 each to 250, so the channel holds 295 while the voice hears 255.
    EXPECT_EQ(player.channel().panning, 250 + 3 * 15);
    EXPECT_EQ(player.voice().panning, 255);
}

TEST(RowProcessing, VolumeColumnTonePortamento) {
    TestModule m;
    // Row 1 makes note 53 the target without moving (speed memory still 0); row 2
    // slides there at one semitone per tick; row 3's note is not a
    // tone-portamento cell, so it jumps, and the column only stops the restart.
    m.patterns = {pattern(4, {{cell(49, 1)}, {cell(53, 0, 0, 3, 0)}, {cell(0, 0, 0xF1)}, {cell(49, 0, 0xF2)}})};
    TestPlayer player(m);
    // Thirteen ticks at speed 6 cover rows 0 and 1 and tick 0 of row 2. Note 53 is realNote 52, so
    // the target is 7680 - 52 * 64 = 4352, and 0xF1 sets the speed to 1 * 16.
    player.ticks(13);
    const Channel& ch = player.channel();
    EXPECT_EQ(ch.portaSpeed, 16);
    EXPECT_EQ(ch.portaTarget, 4352);
    EXPECT_EQ(ch.period, 4608);
    EXPECT_EQ(ch.flags & (CH_TRIGGER | CH_FREQUENCY), CH_FREQUENCY);
    player.tick();
    // A speed of 16 moves the linear period 64 per tick, one semitone.
    EXPECT_EQ(ch.period, 4544);
    player.tick();
    EXPECT_EQ(ch.period, 4480);
    // The rest of row 2 reaches the target 4352 and stops there. Row 3's tick 0 then sets the
    // period straight to note 49's 4608 and the speed to 2 * 16 = 32, without a trigger.
    player.ticks(4);
    EXPECT_EQ(ch.period, 4608);
    EXPECT_EQ(ch.portaTarget, 4608);
    EXPECT_EQ(ch.portaSpeed, 32);
    EXPECT_EQ(ch.flags & (CH_TRIGGER | CH_FREQUENCY), CH_FREQUENCY);
}

TEST(RowProcessing, KeyOffWithAndWithoutVolumeEnvelope) {
    for (bool withEnvelope : {false, true}) {
        TestModule m;
        if (withEnvelope) {
            m.instruments[0].volumeEnvelope = envelope({{0, 0}, {2, 48}, {6, 16}}, envelopeOn | envelopeSustain, 1);
        }
        m.instruments[0].fileFadeout = 1000;
        m.patterns = {pattern(4, {{cell(49, 1)}, {cell(keyOffNote)}})};
        TestPlayer player(m);
        // After row 0 the envelope is held at its sustain point 1, whose value is 48; without an
        // envelope the value reads 64.
        player.ticks(6);
        EXPECT_EQ(player.channel().volumeEnvelope.value, withEnvelope ? 48 : 64);
        const Voice* voiceBefore = &player.voice();
        player.tick();
        const Channel& ch = player.channel();
        EXPECT_EQ(ch.keyOff, 1);
        // The file's fadeout of 1000 is stored doubled, so the first release tick already takes
        // 2000 from 65536.
        EXPECT_EQ(ch.fadeout, 65536 - 2000);
        EXPECT_FALSE(ch.flags & CH_TRIGGER);
        EXPECT_EQ(&player.voice(), voiceBefore);
        // The held sustain value is output once more on the release tick.
        EXPECT_EQ(ch.volumeEnvelope.value, withEnvelope ? 48 : 0) << withEnvelope;
        player.tick();
        // Past the sustain point, the envelope runs from 48 at x 2 toward 16 at x 6, falling 8 per
        // tick. Without an envelope, key-off leaves the value at 0.
        EXPECT_EQ(ch.volumeEnvelope.value, withEnvelope ? 40 : 0) << withEnvelope;
    }
}

TEST(RowProcessing, EffectKReleasesWhateverItsParameter) {
    TestModule m;
    m.patterns = {pattern(4, {{cell(49, 1)}, {cell(0, 0, 0, 20, 0x10)}})};
    TestPlayer player(m);
    // Seven ticks end on tick 0 of row 1, where effect 20 with parameter 0x10 has already released
    // the note.
    player.ticks(7);
    EXPECT_EQ(player.channel().keyOff, 1);
    EXPECT_EQ(player.channel().volumeEnvelope.value, 0);
}

TEST(RowProcessing, NoteWithoutInstrumentAfterKeyOffRestartsButStaysReleased) {
    TestModule m;
    m.instruments[0].fileFadeout = 100;
    m.instruments[0].volume = 40;
    m.patterns = {pattern(4, {{cell(49, 1, 0x30)}, {cell(keyOffNote)}, {cell(53)}})};
    TestPlayer player(m);
    player.ticks(12);
    // This is tick 0 of row 2. The release began on tick 6, so seven fade steps of 2 * 100 have
    // run, and the fade goes on because the key stays off. positionWhole 0 shows that the sample
    // restarted.
    player.tick();
    const Channel& ch = player.channel();
    EXPECT_TRUE(ch.flags & CH_TRIGGER);
    EXPECT_EQ(ch.period, 4608 - 4 * 64);
    EXPECT_EQ(ch.keyOff, 1);
    EXPECT_EQ(ch.volume, 32);  // no reset without an instrument number
    EXPECT_EQ(ch.fadeout, 65536 - 7 * 200);
    EXPECT_EQ(player.voice().positionWhole, 0u);
}

TEST(RowProcessing, InstrumentWithoutNoteResetsButDoesNotRestart) {
    TestModule m;
    m.instruments.push_back(instrument(20, 40));
    m.patterns = {pattern(4, {{cell(49, 1)}, {cell(0, 2)}})};
    TestPlayer player(m);
    player.ticks(6);
    const Voice* before = &player.voice();
    // On row 1's tick 0, instrument 2 (index 1) resets the volume to 20 and the panning to 40 on
    // the same voice. The flags lack CH_TRIGGER, so the sample keeps playing.
    player.tick();
    const Channel& ch = player.channel();
    EXPECT_EQ(ch.instrument, 1);
    EXPECT_EQ(ch.volume, 20);
    EXPECT_EQ(ch.panning, 40);
    EXPECT_EQ(ch.flags, CH_FREQUENCY | CH_VOLUME | CH_PANNING);
    EXPECT_EQ(&player.voice(), before);
}

TEST(RowProcessing, InstrumentBeyondTheModuleStartsTheEmptySample) {
    TestModule m;
    m.instruments.resize(7);
    m.patterns = {pattern(4, {{cell(49, 20)}, {cell(50)}})};
    TestPlayer player(m);
    // Instrument 20 is index 19, past the seven defined. The channel keeps that index but gets
    // volume 0, panning 0 and the shared emptySample.
    player.tick();
    const Channel& ch = player.channel();
    EXPECT_EQ(ch.instrument, 19);
    EXPECT_EQ(ch.volume, 0);
    EXPECT_EQ(ch.panning, 0);
    EXPECT_EQ(player.voice().sample, &emptySample);
    EXPECT_EQ(player.voice().volume, 0);
    // Row 1's note 50 without an instrument triggers again, still on the empty sample and silent.
    player.ticks(6);
    EXPECT_TRUE(ch.flags & CH_TRIGGER);
    EXPECT_EQ(player.voice().sample, &emptySample);
    EXPECT_EQ(player.voice().volume, 0);
}

TEST(RowProcessing, TickZeroEffects) {
    struct Case {
        const char* name;
        uint8_t effect;
        uint8_t param;
        int32_t panning;
        int32_t speed;
        int32_t bpm;
        int32_t samplesPerTick;
    };
    // Effect 15 below 0x20 sets the speed, including 0, and from 0x20 on sets the bpm.
    // samplesPerTick is 44100 * 5 / (2 * bpm), truncated: 882 at 125, 3445 at 32 and 711 at 155.
    const Case cases[] = {
        {"8 with 0 pans hard right", 8, 0x00, 0, 6, 125, 882},
        {"8 with 0xFF", 8, 0xFF, 255, 6, 125, 882},
        {"F below 32 sets speed", 15, 0x1F, 128, 31, 125, 882},
        {"F00 is speed 0", 15, 0x00, 128, 0, 125, 882},
        {"F from 32 sets tempo", 15, 0x20, 128, 6, 32, 3445},
        {"F 0x9B", 15, 0x9B, 128, 6, 155, 711},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.patterns = {pattern(4, {{cell(49, 1, 0, c.effect, c.param)}})};
        TestPlayer player(m);
        player.tick();
        EXPECT_EQ(player.channel().panning, c.panning) << c.name;
        EXPECT_EQ(player.state().speed, c.speed) << c.name;
        EXPECT_EQ(player.state().bpm, c.bpm) << c.name;
        EXPECT_EQ(player.state().samplesPerTick, c.samplesPerTick) << c.name;
    }
}

TEST(RowProcessing, ParameterMemoriesKeepTheirValueOnZero) {
    TestModule m;
    m.patterns = {pattern(8, {{cell(49, 1, 0, 1, 0x12)}, {cell(0, 0, 0, 1, 0)},
                              {cell(0, 0, 0, 2, 0x34)}, {cell(0, 0, 0, 2, 0)},
                              {cell(0, 0, 0, 10, 0x56)}, {cell(0, 0, 0, 10, 0)},
                              {cell(0, 0, 0, 27, 0x78)}, {cell(0, 0, 0, 27, 0)}})};
    TestPlayer player(m);
    // Eight rows at speed 6. Each zero-parameter row must keep the memory set on the row before,
    // and 0x78 splits into volume change 7 and interval 8.
    player.ticks(6 * 8);
    const Channel& ch = player.channel();
    EXPECT_EQ(ch.portaUpSpeed, 0x12);
    EXPECT_EQ(ch.portaDownSpeed, 0x34);
    EXPECT_EQ(ch.volSlideParam, 0x56);
    EXPECT_EQ(ch.retrigVolumeChange, 7);
    EXPECT_EQ(ch.retrigInterval, 8);
}

TEST(RowProcessing, TonePortamentoCellKeepsNoteInstrumentAndPeriod) {
    TestModule m;
    m.instruments[0].volume = 30;
    m.instruments.push_back(instrument(10, 128, 0, 12));
    m.patterns = {pattern(4, {{cell(49, 1, 0x20)}, {cell(61, 2, 0, 3, 0x08)}, {cell(0, 0, 0, 3, 0)}})};
    TestPlayer player(m);
    // On row 1's tick 0, the target is realNote 60's period, 7680 - 60 * 64 = 3840. realNote 60
    // comes from the old sample's relative note 0, not from instrument 2's relative note of 12.
    // The volume is 30 from that sample, not the 16 that row 0's volume column had set.
    player.ticks(7);
    const Channel& ch = player.channel();
    EXPECT_EQ(ch.note, 48);
    EXPECT_EQ(ch.instrument, 0);   // the instrument number is not taken over,
    EXPECT_EQ(ch.volume, 30);      // but the reset happens, from the old note's sample
    EXPECT_EQ(ch.realNote, 60);    // with the old sample's relative note
    EXPECT_EQ(ch.period, 4608);
    EXPECT_EQ(ch.portaTarget, 3840);
    EXPECT_EQ(ch.portaSpeed, 0x08);
    EXPECT_EQ(ch.flags & (CH_TRIGGER | CH_FREQUENCY), 0);
    // This covers the five slide ticks of row 1, each moving 8 * 4 = 32, and then row 2's tick 0,
    // which does not slide.
    player.ticks(6);
    EXPECT_EQ(ch.portaTarget, 3840);  // effect 3 without a note: the last note's period
    EXPECT_EQ(ch.portaSpeed, 0x08);   // and a zero parameter keeps the speed
    EXPECT_EQ(ch.period, 4608 - 5 * 32);
}

// A note with effect 5 is a tone-portamento cell for note, instrument and period,
// and otherwise restarts the old note's sample at the old period.
TEST(RowProcessing, Effect5NoteRestartsAtTheOldPeriod) {
    TestModule m;
    m.patterns = {pattern(4, {{cell(49, 1)}, {cell(61, 0, 0, 5, 0x44)}})};
    TestPlayer player(m);
    player.ticks(7);
    const Channel& ch = player.channel();
    // Note 61's period 3840 is recorded only as notePeriod. The playing period and the zero target
    // stay as they were, while CH_TRIGGER restarts the sample.
    EXPECT_EQ(ch.period, 4608);
    EXPECT_EQ(ch.notePeriod, 3840);
    EXPECT_EQ(ch.portaTarget, 0);
    EXPECT_TRUE(ch.flags & CH_TRIGGER);
}

// The channel fields that the ignored-effects test compares, widened to int64_t so one vector can
// hold them all.
std::vector<int64_t> channelFields(const Channel& c) {
    return {c.note, c.flags, c.period, c.volume, c.panning, c.periodDelta, c.volumeEnvelope.tick, c.volumeEnvelope.point,
            c.volumeEnvelope.current, c.volumeEnvelope.value, c.volumeEnvelope.slope, c.volumeEnvelope.done, c.panningEnvelope.tick, c.panningEnvelope.point,
            c.panningEnvelope.current, c.panningEnvelope.value, c.panningEnvelope.slope, c.panningEnvelope.done, c.fadeout, c.keyOff,
            c.instrument, c.realNote, c.notePeriod, c.portaDownSpeed, c.portaUpSpeed, c.volSlideParam,
            c.retrigVolumeChange, c.retrigInterval, c.portaTarget, c.portaSpeed};
}

// The sequencer's position, tempo and global volume, compared alongside the channel.
std::vector<int64_t> playbackFields(const music::PlayerState& s) {
    return {s.tick, s.speed, s.bpm, s.samplesPerTick, s.row, s.orderPosition, s.nextRow, s.nextOrder,
            s.globalVolume};
}

TEST(RowProcessing, IgnoredEffectsChangeNothing) {
    TestModule plain;
    plain.instruments[0].volumeEnvelope = envelope({{0, 64}, {8, 0}}, envelopeOn);
    plain.patterns = {pattern(4, {{cell(49, 1)}, {cell(50)}})};
    TestPlayer reference(plain);
    reference.ticks(12);
    const std::vector<int64_t> expectedChannel = channelFields(reference.channel());
    const std::vector<int64_t> expectedSong = playbackFields(reference.state());

    // Each of these effect numbers, with a low, mixed and high parameter on both rows, must leave
    // every compared field as the plain module has it after 12 ticks.
    for (uint8_t effect : {4, 6, 7, 9, 11, 12, 14, 16, 17, 21, 25, 29, 33, 35}) {
        for (uint8_t param : {0x00, 0x21, 0xFF}) {
            TestModule m = plain;
            // The copy keeps the plain module's notes and only adds the effect and parameter to
            // them.
            m.patterns[0][0][0] = cell(49, 1, 0, effect, param);
            m.patterns[0][1][0] = cell(50, 0, 0, effect, param);
            TestPlayer player(m);
            player.ticks(12);
            EXPECT_EQ(channelFields(player.channel()), expectedChannel) << int(effect) << " " << int(param);
            EXPECT_EQ(playbackFields(player.state()), expectedSong) << int(effect) << " " << int(param);
        }
    }
}

TEST(RowProcessing, PatternBreaks) {
    struct Case {
        const char* name;
        std::vector<uint8_t> orders;  // pattern 2 carries the break on its row 0
        int restart;
        uint8_t params[2];            // channels 0 and 1; 0 = no break on channel 1
        int order;                    // expected position after the break row
        int row;
    };
    // The parameter's digits are read as decimal tens and units, so 0x1F is 1 * 10 + 15 = 25. A
    // target above 63, or past the last row of the next pattern, falls to row 0. A break in the
    // last order goes to order 0, not to restart position 1.
    const Case cases[] = {
        {"0x15 goes to row 15 of the next order", {2, 0}, 0, {0x15, 0}, 1, 15},
        {"0x64 is above 63: row 0", {2, 0}, 0, {0x64, 0}, 1, 0},
        {"0x1F reads its digits as decimal", {2, 0}, 0, {0x1F, 0}, 1, 25},
        {"0x63 is row 63", {2, 0}, 0, {0x63, 0}, 1, 63},
        {"the higher channel wins", {2, 0}, 0, {0x10, 0x20}, 1, 20},
        {"break in the last order goes to order 0", {0, 0, 2}, 1, {0x05, 0}, 0, 5},
        {"past a 16-row target pattern: its row 0", {2, 1}, 0, {0x20, 0}, 1, 0},
        {"row 15 of a 16-row pattern", {2, 1}, 0, {0x15, 0}, 1, 15},
    };
    for (const Case& c : cases) {
        TestModule m;
        m.channels = 2;
        m.speed = 2;
        m.orders = c.orders;
        m.restart = c.restart;
        const Row breakRow = {cell(49, 1, 0, 13, c.params[0]), c.params[1] ? cell(0, 0, 0, 13, c.params[1]) : cell(0)};
        // Pattern 0 has 64 empty rows and pattern 1 has 16. Pattern 2 has 64 rows with the break
        // row at the top.
        m.patterns = {pattern(64, {}, 2), pattern(16, {}, 2), pattern(64, {breakRow}, 2)};
        TestPlayer player(m);
        // breakOrder is the first order that plays pattern 2. In these cases, every order before
        // it plays the 64 rows of pattern 0 at speed 2.
        int breakOrder = 0;
        while (c.orders[breakOrder] != 2) ++breakOrder;
        // The orders before it, the break row, then the next row start.
        player.ticks(breakOrder * 64 * m.speed + m.speed + 1);
        EXPECT_EQ(player.state().orderPosition, c.order) << c.name;
        EXPECT_EQ(player.state().row, c.row) << c.name;
    }
}

}  // namespace
