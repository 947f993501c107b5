/*
 * Checks every synthesised instrument sample: values within its bit depth's range, seams and ends
 * that do not click, no held offset, and tuning so that C-4 sounds at middle C. The parameterised
 * tests run once for each entry of the makers table and call its maker afresh. Two further tests
 * check which loop kinds and bit depths the set covers and that each maker returns the same
 * samples every time.
 */
#include "tools/compose/synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>

namespace {

using compose::LoopKind;
using compose::SynthSample;

struct Maker {
    const char* name;
    std::function<SynthSample()> make;
};

const Maker makers[] = {
    {"keys", compose::synthKeys},   {"pad", compose::synthPad},     {"bass", compose::synthBass},
    {"bell", compose::synthBell},   {"kick", compose::synthKick},   {"snare", compose::synthSnare},
    {"hat", compose::synthHat},
};

class EverySample : public ::testing::TestWithParam<Maker> {};

// Tolerances are fractions of this: 2% of an 8-bit sample is 2.56.
double fullScale(const SynthSample& s) { return s.bits == 16 ? 32768.0 : 128.0; }

// The second difference is what a listener hears as a click: a seam is
// clean when the step across it bends no more than the steps inside the loop.
TEST_P(EverySample, LoopsJoinWithoutAClickAndCarryNoOffset) {
    const SynthSample s = GetParam().make();
    ASSERT_FALSE(s.pcm.empty());
    ASSERT_TRUE(s.bits == 8 || s.bits == 16);
    // 8-bit samples are stored in int16 too, so their bound is 127.
    const int limit = s.bits == 16 ? 32767 : 127;
    for (int16_t v : s.pcm) ASSERT_LE(std::abs(v), limit);

    const auto at = [&](int64_t i) { return static_cast<double>(s.pcm[static_cast<size_t>(i)]); };
    if (s.loop == LoopKind::none) {
        EXPECT_LE(std::fabs(at(0)), 0.02 * fullScale(s)) << "starts with a jump";
        EXPECT_LE(std::fabs(at(static_cast<int64_t>(s.pcm.size()) - 1)), 0.02 * fullScale(s)) << "stops with a jump";
        double sum = 0.0;
        for (int16_t v : s.pcm) sum += v;
        EXPECT_LE(std::fabs(sum / s.pcm.size()), 0.01 * fullScale(s));
        return;
    }

    const int64_t start = s.loopStartFrames;
    const int64_t end = start + s.loopLengthFrames;
    // At least four frames, so the seam checks read points inside the loop.
    ASSERT_GE(s.loopLengthFrames, 4u);
    ASSERT_EQ(static_cast<size_t>(end), s.pcm.size()) << "frames after the loop are never heard";
    double insideBend = 0.0, sum = 0.0;
    for (int64_t i = start + 1; i + 1 < end; ++i)
        insideBend = std::max(insideBend, std::fabs(at(i + 1) - 2.0 * at(i) + at(i - 1)));
    for (int64_t i = start; i < end; ++i) sum += at(i);
    // Rounding moves each stored value by up to half a step, so a second difference can shift by
    // 0.5 + 1 + 0.5 = 2.
    const double quantum = 2.0;
    if (s.loop == LoopKind::forward) {
        // The forward seam plays end − 2, end − 1, start and then end − 1, start, start + 1.
        EXPECT_LE(std::fabs(at(start) - 2.0 * at(end - 1) + at(end - 2)), insideBend + quantum) << "end into start";
        EXPECT_LE(std::fabs(at(start + 1) - 2.0 * at(start) + at(end - 1)), insideBend + quantum) << "start after end";
    } else {
        // A ping-pong loop turns at its ends: the wave must be at a turning
        // point there, or the reflection folds a slope into a corner.
        double steepest = 0.0;
        for (int64_t i = start + 1; i < end; ++i) steepest = std::max(steepest, std::fabs(at(i) - at(i - 1)));
        // Each end step may be at most 35% of the steepest step in the loop.
        EXPECT_LE(std::fabs(at(start + 1) - at(start)), 0.35 * steepest) << "turn at the start";
        EXPECT_LE(std::fabs(at(end - 1) - at(end - 2)), 0.35 * steepest) << "turn at the end";
    }
    EXPECT_LE(std::fabs(sum / (end - start)), 0.01 * fullScale(s)) << "the held tone carries an offset";
}

// C-4 must sound at middle C: period 7680 - 64 * 48 - finetune / 2 at the
// sample's relative note, 8363 Hz at period 4608 under the linear table.
TEST_P(EverySample, CFourPlaysOneCycleAtMiddleC) {
    const SynthSample s = GetParam().make();
    const int realNote = 48 + s.relativeNote;
    // Example: relative note 0 and finetune 0 give period 7680 − 3072 = 4608, so rateHz is 8363
    // and heardHz is 8363 / periodFrames.
    const int period = 7680 - 64 * realNote - s.finetune / 2;
    const double rateHz = 8363.0 * std::pow(2.0, (4608.0 - period) / 768.0);
    const double heardHz = rateHz / s.periodFrames;
    // The tolerance is 100 / 32 = 3.125 cents.
    EXPECT_NEAR(1200.0 * std::log2(heardHz / compose::middleCHz), 0.0, 100.0 / 32.0) << "cents off";
    EXPECT_EQ(s.finetune % 8, 0) << "other players drop finetune below a sixteenth of a semitone";
}

INSTANTIATE_TEST_SUITE_P(Instruments, EverySample, ::testing::ValuesIn(makers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Synth, TheInstrumentsCoverEveryStoredKind) {
    int kinds = 0;
    for (const Maker& m : makers) {
        const SynthSample s = m.make();
        // The bit index is the loop kind plus 3 for 16-bit, so forward 16-bit is bit 1 + 3 = 4;
        // the set must hit exactly the four expected kinds.
        kinds |= 1 << (static_cast<int>(s.loop) + (s.bits == 16 ? 3 : 0));
    }
    const int oneShot8 = 1 << 0, forward8 = 1 << 1, pingPong8 = 1 << 2, forward16 = 1 << 4;
    EXPECT_EQ(kinds, oneShot8 | forward8 | pingPong8 | forward16);
}

TEST(Synth, IsDeterministic) {
    for (const Maker& m : makers) EXPECT_EQ(m.make().pcm, m.make().pcm) << m.name;
}

}  // namespace
