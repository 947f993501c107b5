// The mixer: run lengths, loops, one-shot ends, gain ramps and the 16-bit
// conversion, on voices and samples built in the test.
#include "music/mixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "music/song.h"
#include "music/voice.h"

namespace {

using music::Sample;
using music::Voice;

// The pool the tests mix, and the ramp length of the show's output rate.
Voice voices[music::voiceCount];
const music::OutputSizes sizes = music::outputSizes(44100);

constexpr uint32_t fractionNearOne = 0xFFFFFFFFu;

// The float32 rounding the expected values need, kept even where the optimiser
// would rather not (see the mixer).
double f32(double value) {
    volatile float rounded = float(value);
    return rounded;
}

double gainFactor(int32_t gain) { return f32(double(gain) * double(1.0f / 255.0f)); }

// A sample laid out as the loader leaves it: the played frames, a guard frame at
// the loop end and eight zero frames of slack after the length.
Sample makeSample(std::initializer_list<int16_t> frames, uint8_t loopType = music::loopNone,
                  uint32_t loopStart = 0, uint32_t loopLength = 0) {
    Sample sample;
    sample.length = uint32_t(frames.size());
    sample.loopType = loopType;
    sample.loopStart = loopType == music::loopNone ? 0 : loopStart;
    sample.loopLength = loopType == music::loopNone ? sample.length : loopLength;
    sample.data.reset(new int16_t[sample.length + music::sampleSlackFrames]());
    std::copy(frames.begin(), frames.end(), sample.data.get());
    const uint32_t loopEnd = sample.loopStart + sample.loopLength;
    if (loopType == music::loopForward) sample.data[loopEnd] = sample.data[sample.loopStart];
    if (loopType == music::loopPingPong) sample.data[loopEnd] = sample.data[loopEnd - 1];
    return sample;
}

Sample constantSample(int16_t value, uint32_t length, uint8_t loopType, uint32_t loopStart,
                      uint32_t loopLength) {
    Sample sample;
    sample.length = length;
    sample.loopType = loopType;
    sample.loopStart = loopStart;
    sample.loopLength = loopType == music::loopNone ? length : loopLength;
    sample.data.reset(new int16_t[length + music::sampleSlackFrames]());
    // Through the guard frame of a loop; a one-shot's guard stays 0.
    const uint32_t filled = loopType == music::loopNone ? length : loopStart + loopLength + 1;
    for (uint32_t i = 0; i < filled; ++i) sample.data[i] = value;
    return sample;
}

class Mixer : public ::testing::Test {
protected:
    void SetUp() override {
        for (int slot = 0; slot < music::voiceCount; ++slot) {
            voices[slot] = Voice{};
            voices[slot].index = slot;
        }
    }

    // A voice already at its gains (no ramp pending), stepping `step` frames per frame.
    static Voice& steadyVoice(const Sample& sample, int32_t left, int32_t right,
                              double step = 1.0, int slot = 0) {
        Voice& voice = voices[slot];
        voice.sample = &sample;
        voice.direction = music::voiceForward;
        voice.targetLeft = voice.lastTargetLeft = left;
        voice.targetRight = voice.lastTargetRight = right;
        voice.currentLeft = left * 256;
        voice.currentRight = right * 256;
        voice.stepWhole = uint32_t(step);
        voice.stepFraction = uint32_t(std::ldexp(step - std::floor(step), 32));
        return voice;
    }

    static std::vector<float> mix(int32_t frames) {
        std::vector<float> out(size_t(frames) * 2, 0.0f);
        music::mixVoices(voices, sizes, out.data(), frames);
        return out;
    }
};

TEST_F(Mixer, EndsLoopsAndStepsPastBoundariesAtWholeFrameSteps) {
    struct Case {
        const char* name;
        Sample sample;
        double step;
        uint32_t startWhole;
        int32_t frames;
        std::vector<int> framesRead;  // -1: nothing from this voice
        bool idleAfter;
    };
    const std::initializer_list<int16_t> ramp8 = {100, 200, 300, 400, 500, 600, 700, 800};
    Case cases[] = {
        {"one-shot ends mid-stretch, silence after", makeSample(ramp8), 1.0, 5, 6,
         {5, 6, 7, -1, -1, -1}, true},
        {"one-shot exactly on its end reads nothing", makeSample(ramp8), 1.0, 8, 3,
         {-1, -1, -1}, true},
        {"forward loop wraps from exactly its end", makeSample(ramp8, music::loopForward, 2, 6),
         1.0, 8, 4, {2, 3, 4, 5}, false},
        {"forward loop, step longer than the loop", makeSample(ramp8, music::loopForward, 4, 2),
         5.0, 0, 6, {0, 5, 4, 5, 4, 5}, false},
        {"forward loop of one frame", makeSample(ramp8, music::loopForward, 3, 1), 1.0, 0, 6,
         {0, 1, 2, 3, 3, 3}, false},
        {"zero step stays put", makeSample(ramp8), 0.0, 2, 4, {2, 2, 2, 2}, false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        Voice& voice = steadyVoice(c.sample, 127, 0, c.step);
        voice.positionWhole = c.startWhole;
        const std::vector<float> out = mix(c.frames);
        for (int32_t k = 0; k < c.frames; ++k) {
            const int i = c.framesRead[size_t(k)];
            const double expected = i < 0 ? 0.0 : float(c.sample.data[i] * gainFactor(127));
            EXPECT_EQ(out[2 * k], expected) << "frame " << k;
            EXPECT_EQ(out[2 * k + 1], 0.0f) << "frame " << k;
        }
        EXPECT_EQ(voice.sample == nullptr, c.idleAfter);
        if (c.idleAfter) {
            EXPECT_EQ(voice.positionWhole, 0u);
        }
    }
}

TEST_F(Mixer, SampleWithoutFramesEndsAtOnceWithoutReading) {
    for (const Sample* sample : {&music::emptySample}) {
        steadyVoice(*sample, 64, 64);
        const std::vector<float> out = mix(16);
        for (float value : out) EXPECT_EQ(value, 0.0f);
        EXPECT_EQ(voices[0].sample, nullptr);
    }
    // A loop of no frames cannot be played; it ends like a one-shot.
    Sample noLoop = makeSample({5, 6, 7}, music::loopForward, 3, 0);
    steadyVoice(noLoop, 64, 64);
    mix(8);
    EXPECT_EQ(voices[0].sample, nullptr);
}

// Positions after each single frame of a ping-pong loop over frames 2..4 (loop
// end 5), stepping 7 frames: every boundary is crossed by more than the loop, so
// the position is reflected several times in a row.
TEST_F(Mixer, PingPongReflectsAsOftenAsNeeded) {
    Sample sample = makeSample({0, 0, 0, 0, 0, 0, 0, 0}, music::loopPingPong, 2, 3);
    sample.length = 5;
    steadyVoice(sample, 0, 0, 7.0);
    struct After {
        uint32_t whole, fraction;
        int32_t direction;
    };
    const After expected[] = {
        {2, fractionNearOne, music::voiceBackward},  // 0 + 7 = 7 → 10 − 7 − ε
        {2, 0, music::voiceForward},                 // 3 − ε − 7 → 8 → 2 − ε → 2
        {3, 0, music::voiceForward},                 // 2 + 7 = 9 → 1 − ε → 3
        {4, 0, music::voiceForward},                 // 3 + 7 = 10 → −ε → 4
        {4, fractionNearOne, music::voiceBackward},  // 4 + 7 = 11 → −1 − ε → 5 → 5 − ε
    };
    int call = 0;
    for (const After& after : expected) {
        SCOPED_TRACE(call++);
        mix(1);
        EXPECT_EQ(voices[0].positionWhole, after.whole);
        EXPECT_EQ(voices[0].positionFraction, after.fraction);
        EXPECT_EQ(voices[0].direction, after.direction);
    }
}

// Reflecting loop length by loop length, as the position moves: what a ping-pong
// voice must end at, whatever shortcut the mixer takes.
void reflectLoopByLoop(uint64_t& position, int32_t& direction, const Sample& sample) {
    const uint64_t start = uint64_t(sample.loopStart) << 32;
    const uint64_t end = uint64_t(sample.loopStart + sample.loopLength) << 32;
    bool atEnd = direction == music::voiceForward;
    for (;;) {
        position = (atEnd ? 2 * end : 2 * start) - position - 1;
        direction = atEnd ? music::voiceBackward : music::voiceForward;
        const int32_t whole = int32_t(position >> 32);
        if (atEnd ? whole >= int32_t(sample.loopStart) : whole < int32_t(sample.loopStart + sample.loopLength))
            return;
        atEnd = !atEnd;
    }
}

// Steps many loop lengths long (a one-frame loop played at the highest pitch
// steps about 28,900 frames a frame) land where reflecting at every loop end
// lands, frame after frame.
TEST_F(Mixer, PingPongAtAnyStepEndsWhereReflectingLoopByLoopEnds) {
    struct Case {
        double step;
        uint32_t loopStart, loopLength;
    } cases[] = {{7.0, 2, 3}, {29.37, 2, 1}, {1000.123, 0, 5}, {28900.77, 3, 1}, {12345.5, 1, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Sample sample = makeSample({0, 0, 0, 0, 0, 0, 0, 0}, music::loopPingPong, c.loopStart, c.loopLength);
        voices[0] = Voice{};
        Voice& voice = steadyVoice(sample, 0, 0, c.step);
        voice.positionWhole = c.loopStart;
        uint64_t position = uint64_t(voice.positionWhole) << 32;
        int32_t direction = music::voiceForward;
        const uint64_t step = (uint64_t(voice.stepWhole) << 32) | voice.stepFraction;
        for (int frame = 0; frame < 40; ++frame) {
            SCOPED_TRACE(frame);
            mix(1);
            position += direction == music::voiceForward ? step : uint64_t(0) - step;
            reflectLoopByLoop(position, direction, sample);
            ASSERT_EQ(voice.positionWhole, uint32_t(position >> 32));
            ASSERT_EQ(voice.positionFraction, uint32_t(position));
            ASSERT_EQ(voice.direction, direction);
        }
    }
}

// A step of 2^30 frames over a one-frame loop: reflecting or subtracting loop
// by loop would take a billion passes a frame and never finish this test.
TEST_F(Mixer, OneFrameLoopsCostTheSameAtAnyStep) {
    for (const uint8_t loopType : {music::loopForward, music::loopPingPong}) {
        SCOPED_TRACE(int(loopType));
        Sample sample = makeSample({500, 600, 700, 800}, loopType, 2, 1);
        voices[0] = Voice{};
        Voice& voice = steadyVoice(sample, 127, 127, 1 << 30);
        voice.positionWhole = 2;
        const std::vector<float> out = mix(4096);
        ASSERT_NE(voice.sample, nullptr) << "the loop still plays";
        EXPECT_LT(voice.positionWhole, 4u);
        for (const int frame : {0, 1, 4095}) {
            EXPECT_NEAR(out[2 * frame], 700 * gainFactor(127), 0.01) << "every frame reads frame 2";
        }
    }
}

TEST_F(Mixer, PingPongTurnsAtBothEndsAndReadsNothingBeforeTheData) {
    // Loop over the whole sample from frame 0: coming back exactly onto frame 0
    // leaves the position 2^-32 before it, whose missing neighbour counts as 0.
    Sample sample = makeSample({1000, 2000, 3000}, music::loopPingPong, 0, 3);
    Voice& voice = steadyVoice(sample, 127, 127);
    voice.direction = music::voiceBackward;
    voice.positionWhole = 2;
    const std::vector<float> out = mix(8);
    // Frames at 2, 1, then −ε, 1 − ε, 2 − ε, 3 − ε (the guard frame), then 2, 1.
    const double nominal[] = {3000, 2000, 1000, 2000, 3000, 3000, 3000, 2000};
    for (int k = 0; k < 8; ++k) {
        EXPECT_NEAR(out[2 * k], nominal[k] * gainFactor(127), 0.01) << "frame " << k;
    }
    EXPECT_EQ(voice.direction, music::voiceForward);
    EXPECT_EQ(voice.positionWhole, 0xFFFFFFFFu);
}

TEST_F(Mixer, DistanceBelowThePrecisionStillCrossesTheLoopEnd) {
    Sample sample = makeSample({10, 20, 30, 40}, music::loopForward, 1, 3);
    Voice& voice = steadyVoice(sample, 127, 0);
    voice.positionWhole = 3;
    voice.positionFraction = 0xFFFFFF80u;  // closer to the loop end than 2^-24 frame
    mix(3);
    EXPECT_EQ(voice.positionWhole, 3u);  // wrapped once, then two frames on
    EXPECT_EQ(voice.positionFraction, 0xFFFFFF80u);
}

// Constant sample data makes every output frame show the gain factor alone.
TEST_F(Mixer, FreshNoteRampsFromSilenceToTheTargetExactly) {
    Sample sample = constantSample(1000, 64, music::loopForward, 0, 64);
    Voice& voice = steadyVoice(sample, 63, 63);
    voice.currentLeft = voice.currentRight = 0;
    voice.lastTargetLeft = voice.lastTargetRight = 0;
    const std::vector<float> out = mix(200);

    const double increment = f32(63.0 * double(1.0f / 255.0f) * (1.0 / 128.0));
    EXPECT_EQ(out[0], 0.0f) << "the first frame uses the start factor";
    double factor = 0.0;
    for (int k = 0; k < 127; ++k) factor += increment;
    EXPECT_EQ(out[2 * 127], float(1000.0 * factor)) << "the last frame is one increment short";
    EXPECT_EQ(out[2 * 127 + 1], out[2 * 127]);
    // 63/255 of the sample value on both sides once the ramp is over.
    const float settled = float(1000.0 * gainFactor(63));
    EXPECT_FLOAT_EQ(settled, 1000.0f * 63.0f / 255.0f);
    for (int k = 128; k < 200; ++k) {
        EXPECT_EQ(out[2 * k], settled) << k;
        EXPECT_EQ(out[2 * k + 1], settled) << k;
    }
    EXPECT_EQ(voice.currentLeft, 63 * 256);
    EXPECT_EQ(voice.currentRight, 63 * 256);
    EXPECT_EQ(voice.rampFramesLeft, 0);
    EXPECT_EQ(voice.rampStepLeft, 0.0f);
}

TEST_F(Mixer, RampCarriesOverLoopBoundariesAndCallBoundaries) {
    // A 30-frame loop wraps four times inside the ramp; calls of 50 frames split it too.
    Sample sample = constantSample(1000, 30, music::loopForward, 0, 30);
    Voice& voice = steadyVoice(sample, 100, 10);
    voice.currentLeft = voice.currentRight = 0;
    std::vector<float> out;
    for (int call = 0; call < 3; ++call) {
        const std::vector<float> part = mix(50);
        out.insert(out.end(), part.begin(), part.end());
        if (call == 0) {
            EXPECT_EQ(voice.rampFramesLeft, 128 - 50);
            EXPECT_EQ(voice.rampStepLeft, float(f32(100.0 * double(1.0f / 255.0f) / 128.0)));
        }
    }
    // The gains rise by one increment per frame, within the 24.8 resolution kept
    // between runs, and stop exactly on the targets.
    for (int k = 0; k < 128; ++k) {
        EXPECT_NEAR(out[2 * k], 1000.0 * 100.0 / 255.0 * k / 128.0, 0.05) << k;
        EXPECT_NEAR(out[2 * k + 1], 1000.0 * 10.0 / 255.0 * k / 128.0, 0.05) << k;
    }
    for (int k = 128; k < 150; ++k) {
        EXPECT_EQ(out[2 * k], float(1000.0 * gainFactor(100)));
        EXPECT_EQ(out[2 * k + 1], float(1000.0 * gainFactor(10)));
    }
    EXPECT_EQ(voice.currentLeft, 100 * 256);
    EXPECT_EQ(voice.currentRight, 10 * 256);
}

// A glide of the voice's own length goes in steps: a run a step cuts short
// has not reached the loop boundary or the end that lies beyond it, and the
// sample sounds as long, and moves as far, as at a fixed gain.
TEST_F(Mixer, AGlideOfItsOwnLengthPlaysTheSampleAsAFixedGainDoes) {
    const struct {
        const char* name;
        uint8_t loopType;
        double step;
    } cases[] = {
        {"forward loop", music::loopForward, 1.1},
        {"ping-pong loop", music::loopPingPong, 0.7},
        {"one-shot", music::loopNone, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        // A one-shot plays its whole length: its loop start stays 0.
        Sample sample = constantSample(1000, 300, c.loopType, c.loopType == music::loopNone ? 0 : 200, 37);
        Voice fixed = steadyVoice(sample, 10, 10, c.step);
        const std::vector<float> fixedOut = mix(400);
        fixed = voices[0];
        SetUp();
        Voice& gliding = steadyVoice(sample, 10, 10, c.step);
        gliding.targetLeft = gliding.targetRight = 120;
        gliding.rampFrames = 900;
        const std::vector<float> glidingOut = mix(400);
        for (int k = 0; k < 400; ++k) ASSERT_EQ(glidingOut[2 * k] != 0, fixedOut[2 * k] != 0) << "frame " << k;
        EXPECT_EQ(gliding.sample, fixed.sample);
        EXPECT_EQ(gliding.positionWhole, fixed.positionWhole);
        EXPECT_EQ(gliding.positionFraction, fixed.positionFraction);
        EXPECT_EQ(gliding.direction, fixed.direction);
    }
}

TEST_F(Mixer, OneSideRampsWhileTheOtherStaysExact) {
    Sample sample = constantSample(-1234, 300, music::loopNone, 0, 300);
    Voice& voice = steadyVoice(sample, 100, 40);
    voice.currentLeft = 20 * 256;
    const std::vector<float> out = mix(160);
    const float right = float(-1234.0 * gainFactor(40));
    for (int k = 0; k < 160; ++k) EXPECT_EQ(out[2 * k + 1], right) << k;
    EXPECT_GT(out[0], out[2 * 64]);  // -1234 × a rising gain falls
    EXPECT_EQ(out[2 * 159], float(-1234.0 * gainFactor(100)));
    EXPECT_EQ(voice.currentRight, 40 * 256);
}

TEST_F(Mixer, TargetsMovingMidRampStartANewRampFromWhereTheGainIs) {
    Sample sample = constantSample(1000, 400, music::loopNone, 0, 400);
    Voice& voice = steadyVoice(sample, 127, 127);
    voice.currentLeft = voice.currentRight = 0;
    mix(64);
    const int32_t halfway = voice.currentLeft;
    EXPECT_NEAR(halfway, 127 * 128, 128);
    voice.targetLeft = voice.targetRight = 0;
    const std::vector<float> out = mix(128);
    EXPECT_NEAR(out[0], 1000.0 * halfway / 65280.0, 0.01);
    EXPECT_EQ(voice.currentLeft, 0);
    EXPECT_EQ(voice.rampFramesLeft, 0);
    EXPECT_EQ(voice.lastTargetLeft, 0);
}

TEST_F(Mixer, IdleVoicesAddNothingAndSoundingVoicesAdd) {
    Sample a = constantSample(1000, 100, music::loopNone, 0, 100);
    Sample b = constantSample(-300, 100, music::loopNone, 0, 100);
    steadyVoice(a, 127, 0, 1.0, 3);
    steadyVoice(b, 127, 127, 1.0, 40);
    std::vector<float> out(20, 1.0f);
    music::mixVoices(voices, sizes, out.data(), 10);
    const float left = float(float(1.0 + 1000.0 * gainFactor(127)) + -300.0 * gainFactor(127));
    EXPECT_EQ(out[0], left);
    EXPECT_EQ(out[1], float(1.0 + -300.0 * gainFactor(127)));
    music::mixVoices(voices, sizes, out.data(), 0);
    music::mixVoices(voices, sizes, out.data(), -5);
    EXPECT_EQ(out[0], left);
}

TEST(ConvertToPcm16, RoundsTiesToEvenAndClips) {
    // Far beyond 32 bits too: clipping must come before any integer conversion.
    const float in[] = {32767.5f, -32768.5f, 0.5f,   1.5f,    2.5f,     -0.5f,  -1.5f,
                        40000.f,  -40000.f,  123.4f, -123.6f, 32766.6f, -0.49f, 7.0f,
                        1e10f,    -1e10f,    3e38f,  -3e38f};
    const int16_t expected[] = {32767, -32768, 0,     2,    2,      0,      -2,
                                32767, -32768, 123,   -124, 32767,  0,      7,
                                32767, -32768, 32767, -32768};
    constexpr int count = int(sizeof expected / sizeof expected[0]);
    int16_t out[count] = {};
    music::convertToPcm16(out, in, count / 2);
    for (int k = 0; k < count; ++k) EXPECT_EQ(out[k], expected[k]) << "value " << in[k];

    int16_t untouched[2] = {99, 99};
    music::convertToPcm16(untouched, in, 0);
    music::convertToPcm16(untouched, nullptr, 1);
    music::convertToPcm16(nullptr, in, 1);
    EXPECT_EQ(untouched[0], 99);
}

}  // namespace
