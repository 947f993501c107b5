// The Win32 side of the platform contract, run under Wine: the counter, the
// sleep, the shell allocator, resources, threads and the wave-out device.
#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/resources.h"
#include "platform/thread.h"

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

TEST(Win32Resources, FindsRcdataOfTheExecutableAndNothingElse) {
    const platform::ResourceBytes found = platform::findResource(105);
    ASSERT_NE(found.data, nullptr);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(found.data), found.size),
              "Extended Module: test bytes");
    const platform::ResourceBytes missing = platform::findResource(115);
    EXPECT_EQ(missing.data, nullptr);
    EXPECT_EQ(missing.size, 0u);
}

struct PriorityProbe {
    HANDLE go = nullptr;
    std::atomic<int> priority{-100};
};

TEST(Win32Thread, RunsAtTimeCriticalPriorityAndJoins) {
    PriorityProbe probe;
    probe.go = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(probe.go, nullptr);
    platform::Thread* thread = platform::startTimeCriticalThread(
        [](void* argument) {
            auto* p = static_cast<PriorityProbe*>(argument);
            // Waits until the starter has returned, so the priority is set.
            WaitForSingleObject(p->go, INFINITE);
            p->priority.store(GetThreadPriority(GetCurrentThread()));
        },
        &probe);
    ASSERT_NE(thread, nullptr);
    SetEvent(probe.go);
    platform::joinThread(thread);
    EXPECT_EQ(probe.priority.load(), THREAD_PRIORITY_TIME_CRITICAL);
    CloseHandle(probe.go);
}

// The test session has no sound card: the mapper refuses to open, and the
// calls that stop playback stay harmless on the device that never opened.
TEST(Win32WaveOut, NoDeviceRefusesToOpenAndStopsHarmlessly) {
    platform::AudioDevice& device = platform::systemAudioDevice();
    if (waveOutGetNumDevs() != 0) GTEST_SKIP() << "this system has a wave-out device";
    EXPECT_FALSE(device.open(44100));
    device.reset();
    device.unprepareLoop();
    device.close();
}

}  // namespace
