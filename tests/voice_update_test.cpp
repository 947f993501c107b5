// The voice update: hand-off between a channel's two slots, the volume and
// panning arithmetic, the frequency guard, floor and 32.32 step.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "music/channel.h"
#include "music/pitch.h"
#include "music/player.h"
#include "music/player_state.h"
#include "music/voice.h"
#include "tests/replayer_fixture.h"

namespace {

using namespace music;
using namespace replayer_test;

// These must hold on the optimised build too: the single-precision roundings of
// the volume products change results (17 x 51 x 63137 at global volume 64 is 26,
// not the exact 25.99...→25).
TEST(VoiceUpdate, VolumeFormula) {
    struct Case {
        int32_t volume, envelope, fadeout, global, expected;
    };
    // Each row pins one rounded result. From the full-scale row, halving one factor about halves
    // the 127 (volume 32 or global 32 both give 63), envelope 32 with half fadeout gives a quarter
    // (31), and a zero volume or fadeout gives 0.
    const Case cases[] = {
        {64, 64, 65536, 64, 127}, {0, 64, 65536, 64, 0},   {64, 64, 0, 64, 0},
        {32, 64, 65536, 64, 63},  {64, 32, 32768, 64, 31}, {17, 51, 63137, 64, 26},
        {34, 51, 63137, 64, 52},  {43, 58, 43053, 64, 51}, {64, 64, 65536, 32, 63},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(voiceVolume(c.volume, c.envelope, c.fadeout, c.global), c.expected)
            << c.volume << " " << c.envelope << " " << c.fadeout << " " << c.global;
    }
}

// Each test drives updateVoice on one channel bound to slot 3 of the player's own voice pool, so
// the assertions read the same Voice objects the update writes, the partner slot 35 included.
class VoiceUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        song.flags = linearFrequencyTable;
        song.defaultBpm = 125;
        song.initialGlobalVolume = 64;
        player = std::make_unique<music::Player>(song);
        voices = player->state().voices;
        ch = Channel{};
        ch.voice = &voices[3];
        // Period 4608 on the linear table is 8363 Hz, as the first row of StepAndFrequencyFloor
        // shows. Panning envelope 32 leaves the channel's panning unchanged.
        ch.period = 4608;
        ch.volume = 64;
        ch.volumeEnvelope.value = 64;
        ch.fadeout = 65536;
        ch.panning = 128;
        ch.panningEnvelope.value = 32;
        sample.length = 100;
    }
    Song song;
    std::unique_ptr<music::Player> player;
    Voice* voices = nullptr;  // the player's pool
    Channel ch;
    Sample sample;
    Sample other;
};

TEST_F(VoiceUpdateTest, VolumeAndPanningTargets) {
    struct Case {
        int32_t panning, left, right;
    };
    // Centre panning 128 splits volume 127 into 63 and 63. Panning 255 sends all of it to the left
    // target and 0 all of it to the right, while 64 gives 31 left and 95 right.
    for (const Case c : {Case{128, 63, 63}, Case{255, 127, 0}, Case{0, 0, 127}, Case{64, 31, 95}}) {
        ch.panning = c.panning;
        ch.flags = CH_VOLUME | CH_PANNING;
        updateVoice(player->state(), ch, sample);
        EXPECT_EQ(ch.voice->volume, 127);
        EXPECT_EQ(ch.voice->panning, c.panning);
        EXPECT_EQ(ch.voice->targetLeft, c.left) << c.panning;
        EXPECT_EQ(ch.voice->targetRight, c.right) << c.panning;
    }
    // Volume alone uses the panning the voice already holds.
    ch.volume = 32;
    // With volume 32 the voice volume is 63, and the panning 64 left by the loop's last pass
    // splits it into 15 and 47.
    ch.flags = CH_VOLUME;
    updateVoice(player->state(), ch, sample);
    EXPECT_EQ(ch.voice->volume, 63);
    EXPECT_EQ(ch.voice->targetLeft, 15);
    EXPECT_EQ(ch.voice->targetRight, 47);
}

TEST_F(VoiceUpdateTest, PanningEnvelopeMovesInWholeStepsAndClamps) {
    struct Case {
        int32_t channelPanning, envelope, expected;
    };
    // The cases fit a step of (128 − |panning − 128|) / 32, truncated, for each envelope unit away
    // from 32, clamped to 0..255. Panning 100 steps by 3, so envelope 40 gives 100 + 8 × 3 = 124.
    // Panning 20 or 230 steps by 0 and never moves.
    const Case cases[] = {
        {128, 0, 0},  {128, 64, 255}, {128, 33, 132}, {128, 32, 128}, {100, 40, 124},
        {20, 0, 20},  {31, 64, 31},   {32, 64, 64},   {230, 0, 230},  {255, 64, 255},
        {96, 31, 93}, {-20, 32, 0},   {300, 0, 255},
    };
    for (const Case& c : cases) {
        ch.panning = c.channelPanning;
        ch.panningEnvelope.value = c.envelope;
        ch.flags = CH_PANNING;
        updateVoice(player->state(), ch, sample);
        EXPECT_EQ(ch.voice->panning, c.expected) << c.channelPanning << " " << c.envelope;
    }
}

TEST_F(VoiceUpdateTest, StepAndFrequencyFloor) {
    struct Case {
        int32_t period, delta;
        bool linear;
        uint32_t whole, fraction;
    };
    // The step is the frequency over 44100 in 32.32 fixed point: 8363 / 44100 × 2^32 gives
    // fraction 814485521. On the linear table 768 period units make an octave, so three octaves
    // lower in period multiply the rate by 8, and a delta of 768 doubles the fraction. Any
    // frequency below 100 Hz, a negative one included, is raised to 100 Hz.
    const Case cases[] = {
        {4608, 0, true, 0, 814485521},            // 8363 Hz
        {4608 - 3 * 768, 0, true, 1, 2220916875u},  // 66904 Hz
        {4608, 768, true, 0, 1628971042},         // the delta raises the pitch
        {20000, 0, true, 0, 9739154},             // below 100 Hz: 100 Hz
        {1712, 0, false, 0, 814388129},           // 8362 Hz
        {-5, 0, false, 0, 9739154},               // a negative Amiga frequency
        {1, 0, false, 324, 2790852218u},          // 14317056 Hz
    };
    for (const Case& c : cases) {
        song.flags = c.linear ? linearFrequencyTable : 0;
        ch.period = c.period;
        ch.periodDelta = c.delta;
        ch.flags = CH_FREQUENCY;
        updateVoice(player->state(), ch, sample);
        EXPECT_EQ(ch.voice->stepWhole, c.whole) << c.period;
        EXPECT_EQ(ch.voice->stepFraction, c.fraction) << c.period;
    }
}

// The 8-bit wrap of a note plus an arpeggio can ask for more than 2^31 Hz.
TEST_F(VoiceUpdateTest, ExtremePitchesAreHeldIn64Bits) {
    // The expected step is worked out here with 64-bit division, so whole holds the quotient and
    // fraction holds the remainder scaled by 2^32.
    const int64_t f = periodFrequency(-8703, 960, true);
    EXPECT_GT(f, int64_t{1} << 31);
    const VoiceStep step = voiceStep(f, 44100);
    EXPECT_EQ(step.whole, static_cast<uint32_t>(f / 44100));
    EXPECT_EQ(step.fraction, static_cast<uint32_t>(((f % 44100) << 32) / 44100));
}

TEST_F(VoiceUpdateTest, ZeroPeriodKeepsTheStepAndClearsTheFlag) {
    voices[3].stepWhole = 2;
    voices[3].stepFraction = 77;
    // Period plus delta is 0 here. The update skips the step and drops only CH_FREQUENCY from the
    // flags, leaving CH_VOLUME set.
    ch.period = 192;
    ch.periodDelta = -192;
    ch.flags = CH_FREQUENCY | CH_VOLUME;
    updateVoice(player->state(), ch, sample);
    EXPECT_EQ(ch.flags, CH_VOLUME);
    EXPECT_EQ(voices[3].stepWhole, 2u);
    EXPECT_EQ(voices[3].stepFraction, 77u);
}

// Slot 3 holds no sample yet, so the note starts in place. Position, direction, level and ramp are
// reset, and the partner slot 35 stays empty.
TEST_F(VoiceUpdateTest, NoteStartOnAnIdleVoiceKeepsTheSlot) {
    voices[3].currentLeft = 500;
    voices[3].positionWhole = 9;
    voices[3].direction = voiceBackward;
    voices[3].rampFramesLeft = 12;
    ch.flags = CH_TRIGGER | CH_VOLUME | CH_PANNING | CH_FREQUENCY;
    updateVoice(player->state(), ch, sample);
    EXPECT_EQ(ch.voice, &voices[3]);
    EXPECT_EQ(voices[3].sample, &sample);
    EXPECT_EQ(voices[3].positionWhole, 0u);
    EXPECT_EQ(voices[3].direction, voiceForward);
    EXPECT_EQ(voices[3].currentLeft, 0);
    EXPECT_EQ(voices[3].rampFramesLeft, 0);
    EXPECT_EQ(voices[3].targetLeft, 63);
    EXPECT_EQ(voices[35].sample, nullptr);
}

TEST_F(VoiceUpdateTest, NoteStartOnASoundingVoiceHandsOffToThePartner) {
    ch.flags = CH_TRIGGER | CH_VOLUME | CH_PANNING | CH_FREQUENCY;
    updateVoice(player->state(), ch, sample);
    // These lines make slot 3 look mid-playback, at position 40 with left level 63 × 256, before
    // the retrigger.
    voices[3].positionWhole = 40;
    voices[3].positionFraction = 5;
    voices[3].currentLeft = 63 * 256;
    voices[3].lastTargetLeft = 63;

    // A retrigger: no volume, panning or frequency flag.
    ch.flags = CH_TRIGGER;
    updateVoice(player->state(), ch, other);
    // The retrigger moves the channel to slot 35. The old voice keeps its sample, position, step
    // and current level while its volume and targets drop to 0. The fresh voice starts at position
    // 0 and level 0, with volume, panning, step and last target copied from the old one.
    const Voice& old = voices[3];
    const Voice& fresh = voices[35];
    EXPECT_EQ(ch.voice, &fresh);
    EXPECT_EQ(old.sample, &sample);
    EXPECT_EQ(old.positionWhole, 40u);
    EXPECT_EQ(old.stepFraction, 814485521u);
    EXPECT_EQ(old.currentLeft, 63 * 256);
    EXPECT_EQ(old.volume, 0);
    EXPECT_EQ(old.targetLeft, 0);
    EXPECT_EQ(old.targetRight, 0);
    EXPECT_EQ(fresh.index, 35);
    EXPECT_EQ(fresh.sample, &other);
    EXPECT_EQ(fresh.positionWhole, 0u);
    EXPECT_EQ(fresh.positionFraction, 0u);
    EXPECT_EQ(fresh.currentLeft, 0);
    EXPECT_EQ(fresh.lastTargetLeft, 63);
    EXPECT_EQ(fresh.volume, 127);  // copied from the old voice
    EXPECT_EQ(fresh.targetLeft, 63);
    EXPECT_EQ(fresh.panning, 128);
    EXPECT_EQ(fresh.stepFraction, 814485521u);

    // The next start goes back to slot 3, even with the empty Sample.
    ch.flags = CH_TRIGGER;
    // A third start alternates back to slot 3 even though slot 35 is sounding and the sample is
    // empty, and slot 35 is silenced with target 0.
    updateVoice(player->state(), ch, emptySample);
    EXPECT_EQ(ch.voice, &voices[3]);
    EXPECT_EQ(voices[3].index, 3);
    EXPECT_EQ(voices[3].sample, &emptySample);
    EXPECT_EQ(voices[35].sample, &other);
    EXPECT_EQ(voices[35].targetLeft, 0);
}

// Through the replayer: channel 1 owns slots 1 and 33.
TEST(VoiceUpdateThroughRows, ChannelMovesBetweenItsTwoSlots) {
    // Channel 0 plays nothing on any row, so its slots 0 and 32 never get a sample. Channel 1 has
    // notes on rows 0, 1 and 3 and a key-off on row 2.
    TestModule m;
    m.channels = 2;
    m.patterns = {pattern(4, {{cell(0), cell(49, 1)}, {cell(0), cell(50)}, {cell(0), cell(keyOffNote)}, {cell(0), cell(51)}}, 2)};
    TestPlayer player(m);
    player.tick();
    EXPECT_EQ(&player.voice(1), &player.slot(1));
    // Each row lasts six ticks here. The second note hands channel 1 from slot 1 to slot 33 and
    // silences slot 1. The key-off only zeroes slot 33's volume, and the fourth note returns the
    // channel to slot 1.
    player.ticks(6);
    EXPECT_EQ(&player.voice(1), &player.slot(33));
    EXPECT_EQ(player.slot(1).targetLeft, 0);
    player.ticks(6);
    EXPECT_EQ(&player.voice(1), &player.slot(33));  // a key-off starts nothing
    EXPECT_EQ(player.slot(33).volume, 0);
    player.ticks(6);
    EXPECT_EQ(&player.voice(1), &player.slot(1));
    EXPECT_EQ(player.slot(0).sample, nullptr);
    EXPECT_EQ(player.slot(32).sample, nullptr);
}

}  // namespace
