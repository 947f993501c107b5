// The system's audio device on SDL2: SDL's dummy driver plays the loop and the
// byte count advances and holds while paused; a driver that is not there makes
// the open fail cleanly.
#include "platform/audio_device.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "platform/clock.h"

namespace {

TEST(SdlAudioDevice, LoopsTheBufferAndCountsBytes) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::AudioDevice& device = platform::systemAudioDevice();
    ASSERT_TRUE(device.open(44100));
    EXPECT_FALSE(device.open(44100)) << "one output at a time";
    std::vector<int16_t> loop(2 * 1000, 1);
    device.prepareLoop(loop.data(), uint32_t(loop.size() * 2));
    EXPECT_EQ(device.playPositionBytes(), 0u);
    device.startLoop();
    // The dummy driver pulls 512 frames about every 11.6 ms; wait for a few
    // callbacks, far past the 4000-byte loop.
    for (int wait = 0; wait < 500 && device.playPositionBytes() < 4 * 4000; ++wait) {
        platform::sleepMilliseconds(2);
    }
    const uint32_t played = device.playPositionBytes();
    EXPECT_GE(played, 4u * 4000u);
    EXPECT_EQ(played % 4, 0u);
    device.reset();
    EXPECT_EQ(device.playPositionBytes(), 0u);
    platform::sleepMilliseconds(30);
    EXPECT_EQ(device.playPositionBytes(), 0u) << "nothing plays after a reset";
    device.unprepareLoop();
    device.close();
    device.close();  // harmless, as every call on a closed device
    device.reset();
}

// A paused device reads nothing and counts nothing; resumed, it plays on.
TEST(SdlAudioDevice, PauseHoldsTheByteCount) {
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    platform::AudioDevice& device = platform::systemAudioDevice();
    ASSERT_TRUE(device.open(44100));
    std::vector<int16_t> loop(2 * 1000, 1);
    device.prepareLoop(loop.data(), uint32_t(loop.size() * 2));
    device.startLoop();
    for (int wait = 0; wait < 500 && device.playPositionBytes() == 0; ++wait) platform::sleepMilliseconds(2);
    device.pause(true);
    const uint32_t held = device.playPositionBytes();
    EXPECT_GT(held, 0u);
    platform::sleepMilliseconds(50);
    EXPECT_EQ(device.playPositionBytes(), held);
    device.pause(false);
    for (int wait = 0; wait < 500 && device.playPositionBytes() == held; ++wait) platform::sleepMilliseconds(2);
    EXPECT_GT(device.playPositionBytes(), held);
    device.reset();
    device.unprepareLoop();
    device.close();
}

TEST(SdlAudioDevice, OpenFailsWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    platform::AudioDevice& device = platform::systemAudioDevice();
    EXPECT_FALSE(device.open(44100));
    device.reset();
    device.unprepareLoop();
    device.close();
    EXPECT_EQ(device.playPositionBytes(), 0u);
}

}  // namespace
