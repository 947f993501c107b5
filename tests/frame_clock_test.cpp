// The FrameClock's arithmetic: the scaled frequency, seconds from 32-bit counter
// differences, and a missing counter.
#include "visuals/frame_clock.h"

#include <gtest/gtest.h>

namespace {

using visuals::FrameClock;

TEST(FrameClockTest, ScaledFrequencyDropsTheLowEightBits) {
    const struct { int64_t frequency; float scaled; } cases[] = {
        {10'000'000, 39062.0f},       // the 10 MHz counter: 39062.5 truncated
        {3'579'545, 13982.0f},        // the ACPI timer some Windows machines report
        {255, 0.0f},                  // below 256 counts a second there is nothing left
        {0, 0.0f},                    // no counter
        {int64_t(1) << 39, -2147483648.0f},  // bit 39 is the sign of the 32-bit field
        {(int64_t(1) << 40) + 512, 2.0f},    // bits above 39 are dropped
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FrameClock::scaleFrequency(c.frequency), c.scaled) << c.frequency;
    }
}

TEST(FrameClockTest, SecondsFromCounterDifferences) {
    const float scaled = FrameClock::scaleFrequency(10'000'000);
    const double unit = 1.0 / (39062.0 * 256.0);  // seconds per count as the clock sees them
    const struct { int64_t start, now; double seconds; } cases[] = {
        {0, 0, 0.0},
        {1000, 1000 + 10'000'000, 10'000'000 * unit},                   // about 1.0000128 s
        {0xFFFF'FF00, 0x1'0000'0100, 0x200 * unit},                     // the low halves wrap
        {int64_t(5) << 32, (int64_t(9) << 32) + 7, 7 * unit},           // high halves ignored
        {0, int64_t(1) << 32, 0.0},                                     // a 2^32 stall is lost whole
        {100, 99, 0xFFFF'FFFF * unit},                                  // backwards reads as a long wait
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(FrameClock::secondsBetween(c.start, c.now, scaled), c.seconds)
            << c.start << " -> " << c.now;
    }
}

TEST(FrameClockTest, NoCounterMeansNoTimePasses) {
    EXPECT_EQ(FrameClock::secondsBetween(0, 123456789, 0.0f), 0.0);
    FrameClock clock;
    clock.scaledFrequency = 0.0f;
    clock.restart();
    EXPECT_EQ(clock.elapsedSeconds(), 0.0);
}

TEST(FrameClockTest, ConstructedFromThePlatformCounter) {
    FrameClock clock;
    EXPECT_EQ(clock.start, 0);
    EXPECT_EQ(clock.scaledFrequency, 39062.0f);  // the Linux counter runs at 10 MHz
    clock.restart();
    const double elapsed = clock.elapsedSeconds();
    EXPECT_GE(elapsed, 0.0);
    EXPECT_LT(elapsed, 60.0);
}

}  // namespace
