// The Win32 side of the platform contract, run under Wine: the counter, the
// sleep and the shell allocator.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/clock.h"
#include "platform/memory.h"

namespace {

TEST(Win32Clock, CounterAdvancesAcrossASleep) {
    const int64_t frequency = platform::performanceFrequency();
    ASSERT_GT(frequency, 0);
    const int64_t before = platform::performanceCounter();
    platform::sleepMilliseconds(20);
    const int64_t after = platform::performanceCounter();
    // A lower bound only: Sleep may oversleep but never wakes early by more
    // than the timer's granularity.
    EXPECT_GE(after - before, frequency * 15 / 1000);
}

TEST(Win32Memory, BlocksAreUsableAndDistinct) {
    auto* a = static_cast<uint8_t*>(platform::shellAlloc(3 * 1024 * 1024));
    auto* b = static_cast<uint8_t*>(platform::shellAlloc(16));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    std::memset(a, 0xA5, 3 * 1024 * 1024);
    std::memset(b, 0x5A, 16);
    EXPECT_EQ(a[3 * 1024 * 1024 - 1], 0xA5);
    EXPECT_EQ(b[0], 0x5A);
    platform::shellFree(a);
    platform::shellFree(b);
}

TEST(Win32Memory, ImpossibleRequestGivesNull) {
    EXPECT_EQ(platform::shellAlloc(SIZE_MAX - 64), nullptr);
}

}  // namespace
