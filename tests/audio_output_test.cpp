// The audio output on the offline device: derived sizes, the prefill and its
// position records, the feeder refilling behind the cursor, start and stop in
// every order, and no allocation while playing.
#include "music/audio_output.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "music/mixer.h"
#include "music/module_source.h"
#include "music/voice.h"
#include "platform/clock.h"
#include "platform/offline/offline_audio_device.h"

// Every heap allocation in the process, counted while `countingAllocations` is on.
namespace {
std::atomic<bool> countingAllocations{false};
std::atomic<int> allocations{0};
void noteAllocation() {
    if (countingAllocations.load(std::memory_order_relaxed)) allocations.fetch_add(1);
}
}  // namespace

void* operator new(std::size_t size) {
    noteAllocation();
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    noteAllocation();
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
    return operator new(size, tag);
}
// The replaced operator new takes its blocks from malloc, so free is the match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
#pragma GCC diagnostic pop

extern "C" {
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* block, std::size_t size);
void* __wrap_malloc(std::size_t size) {
    noteAllocation();
    return __real_malloc(size);
}
void* __wrap_calloc(std::size_t count, std::size_t size) {
    noteAllocation();
    return __real_calloc(count, size);
}
void* __wrap_realloc(void* block, std::size_t size) {
    noteAllocation();
    return __real_realloc(block, size);
}
}

namespace {

using music::Song;

// Ticks of a song without patterns: rows of six ticks, 64 rows an order entry,
// so the position records have something to show.
std::atomic<int32_t> ticks{0};
void countingTick(Song& song) {
    const int32_t tick = ticks.fetch_add(1, std::memory_order_relaxed);
    song.row = (tick / 6) % 64;
    song.orderPosition = tick / (6 * 64);
}

void* openNothing(const char*) { return nullptr; }
int32_t closeNothing(void*) { return 0; }
int32_t readNothing(void*, int32_t, void*) { return 0; }
void* seekNothing(void* handle, int32_t, uint8_t) { return handle; }
int32_t tellNothing(void*) { return 0; }

// Ticks at frames 0, 711, 1422, ... before the end of `frames`.
int32_t ticksWithin(int32_t frames) { return (frames - 1) / 711 + 1; }

class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override {
        music::mixRate = 44100;
        music::bufferMilliseconds = 1000;
        music::setFileCallbacks(openNothing, closeNothing, readNothing, seekNothing, tellNothing);
        music::setAudioDevice(&device);
        song.defaultBpm = 155;  // 711 frames per tick
        song.defaultSpeed = 6;
        song.initialGlobalVolume = 64;
        song.tickRoutine = countingTick;
        ticks = 0;
    }
    void TearDown() override {
        music::stopPlayback(&song);
        music::setAudioDevice(nullptr);
    }

    // Moves the cursor and waits until the feeder has made a whole pass after
    // seeing it: the second query after the move comes after that pass's fills.
    void playTo(uint32_t frame) {
        const uint32_t queries = device.positionQueries();
        device.setPlayPositionBytes(frame * 4);
        while (device.positionQueries() < queries + 2) platform::sleepMilliseconds(1);
    }

    platform::OfflineAudioDevice device;
    Song song;
};

TEST(OutputSizes, FollowTheMixRate) {
    struct Case {
        int32_t rate, blockFrames, ringFrames, blockCount, rampFrames;
    };
    const Case cases[] = {
        {44100, 884, 88400, 100, 128},
        {22050, 444, 44400, 100, 64},
        {48000, 960, 96000, 100, 139},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rate);
        music::mixRate = c.rate;
        music::deriveOutputSizes();
        EXPECT_EQ(music::blockFrames, c.blockFrames);
        EXPECT_EQ(music::ringFrames, c.ringFrames);
        EXPECT_EQ(music::blockCount, c.blockCount);
        EXPECT_EQ(music::rampFrames, c.rampFrames);
        EXPECT_EQ(music::rampFramesInverse, 1.0f / float(c.rampFrames));
        EXPECT_EQ(music::secondsPerFrame, 1.0f / float(c.rate));
    }
    music::mixRate = 44100;
    music::deriveOutputSizes();
}

TEST_F(AudioOutput, StartPrefillsTheRingFromATickAtOrderZeroRowZero) {
    music::voices[7].sample = &music::emptySample;
    ASSERT_TRUE(music::startPlayback(&song));

    EXPECT_TRUE(device.isOpen());
    EXPECT_TRUE(device.isPlaying());
    EXPECT_EQ(device.framesPerSecond(), 44100);
    EXPECT_EQ(device.loopBytes(), 353600u);
    EXPECT_EQ(song.samplesPerTick, 711);
    // The first block: runs of 711 and 173 frames, 16 + 3 ms.
    EXPECT_EQ(music::playingOrder(&song), 0);
    EXPECT_EQ(music::playingRow(&song), 0);
    EXPECT_EQ(music::playingTimeMs(&song), 19);
    // The prefill ran exactly the ticks due in the ring, the first at frame 0.
    EXPECT_EQ(ticks.load(), ticksWithin(88400));
    EXPECT_EQ(song.samplesLeft, ticksWithin(88400) * 711 - 88400);
    // Every voice starts idle, in its own slot, at a step of exactly 1.0.
    EXPECT_EQ(music::voices[7].sample, nullptr);
    EXPECT_EQ(music::voices[40].index, 40);
    EXPECT_EQ(music::voices[40].stepWhole, 1u);
    EXPECT_EQ(music::voices[40].stepFraction, 0u);
}

TEST_F(AudioOutput, FeederRefillsOnlyTheBlocksTheCursorHasLeft) {
    ASSERT_TRUE(music::startPlayback(&song));
    playTo(883);  // still block 0: nothing to refill
    EXPECT_EQ(ticks.load(), ticksWithin(88400));
    EXPECT_EQ(music::playingTimeMs(&song), 19);

    playTo(884);  // block 0 left: it now holds frames 88400..89283
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884));
    // Heard: the end of block 1, filled by the prefill (19 + 12 + 7 ms).
    EXPECT_EQ(music::playingTimeMs(&song), 38);

    playTo(884 * 60 + 10);
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 60));
    playTo(88400 + 884 * 3);  // one turn later, in block 3
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 103));
    // Heard: the block under the cursor, refilled one turn ago.
    EXPECT_EQ(music::playingRow(&song), (ticksWithin(88400 + 884 * 4) - 1) / 6 % 64);
}

TEST_F(AudioOutput, DeviceByteCountWrappingKeepsTheRingInStep) {
    ASSERT_TRUE(music::startPlayback(&song));
    // 884 frames short of 2^32 bytes, then 884 frames past it: two blocks apart.
    const uint32_t before = 0u - 884u * 4u;
    const uint32_t ringBytes = 88400u * 4u;
    const uint32_t blocksBefore = uint32_t((uint64_t(before) % ringBytes) / (884u * 4u));
    device.setPlayPositionBytes(before);
    playTo(0);  // wait for the feeder to catch up with the first move...
    device.setPlayPositionBytes(before);
    const uint32_t queries = device.positionQueries();
    while (device.positionQueries() < queries + 2) platform::sleepMilliseconds(1);
    const int32_t ticksBefore = ticks.load();
    EXPECT_EQ(ticksBefore, ticksWithin(88400 + 884 * int32_t(blocksBefore)));
    playTo(884);
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * (int32_t(blocksBefore) + 2)));
}

TEST_F(AudioOutput, StartAndStopInAnyOrder) {
    EXPECT_EQ(music::playingTimeMs(&song), 0) << "before any start";
    EXPECT_TRUE(music::stopPlayback(&song)) << "nothing plays";
    EXPECT_TRUE(music::stopPlayback(&song)) << "twice";
    EXPECT_FALSE(music::stopPlayback(nullptr));
    EXPECT_FALSE(music::startPlayback(nullptr));

    ASSERT_TRUE(music::startPlayback(&song));
    playTo(884 * 30);
    EXPECT_GT(music::playingTimeMs(&song), 19);
    EXPECT_EQ(music::playingTimeMs(nullptr), 0);
    EXPECT_EQ(music::playingOrder(nullptr), 0);
    EXPECT_EQ(music::playingRow(nullptr), 0);

    // A start while playing stops first (the device opens again) and begins anew.
    ticks = 0;
    ASSERT_TRUE(music::startPlayback(&song));
    EXPECT_EQ(music::playingTimeMs(&song), 19);
    EXPECT_EQ(ticks.load(), ticksWithin(88400));

    EXPECT_TRUE(music::stopPlayback(&song));
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.loop(), nullptr);
    EXPECT_EQ(music::playingOrder(&song), 0);
    EXPECT_EQ(music::playingTimeMs(&song), 0) << "after stop";
}

TEST_F(AudioOutput, RefusedStartsChangeOnlyWhatTheyMust) {
    // Callbacks missing: refused right after the initial stop, voices untouched.
    music::setFileCallbacks(openNothing, nullptr, readNothing, seekNothing, tellNothing);
    music::voices[3].sample = &music::emptySample;
    EXPECT_FALSE(music::startPlayback(&song));
    EXPECT_EQ(music::voices[3].sample, &music::emptySample);
    EXPECT_FALSE(device.isOpen());

    // No device: voices and song prepared, no thread, silence.
    music::setFileCallbacks(openNothing, closeNothing, readNothing, seekNothing, tellNothing);
    device.refuseOpen(true);
    EXPECT_FALSE(music::startPlayback(&song));
    EXPECT_EQ(music::voices[3].sample, nullptr);
    EXPECT_EQ(song.samplesPerTick, 711);
    EXPECT_EQ(ticks.load(), 0);
    platform::sleepMilliseconds(20);
    EXPECT_EQ(device.positionQueries(), 0u);
    EXPECT_EQ(music::playingTimeMs(&song), 0);
    EXPECT_TRUE(music::stopPlayback(&song));

    device.refuseOpen(false);
    EXPECT_TRUE(music::startPlayback(&song));
}

TEST_F(AudioOutput, NothingIsAllocatedWhilePlaying) {
    ASSERT_TRUE(music::startPlayback(&song));
    playTo(884);  // the feeder's first fill out of the way
    countingAllocations = true;
    allocations = 0;
    playTo(884 * 50);
    playTo(884 * 99);
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 99));
}

// Run under ThreadSanitizer by the test command: starts and stops racing a
// feeder that is busy refilling, and queries from this thread meanwhile.
TEST_F(AudioOutput, FeederStartStopStress) {
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(music::startPlayback(&song));
        device.setPlayPositionBytes(uint32_t(round % 7) * 884 * 4 * 13);
        for (int k = 0; k < round % 4; ++k) {
            EXPECT_GE(music::playingTimeMs(&song), 0);
            EXPECT_LT(music::playingRow(&song), 64);
            platform::sleepMilliseconds(1);
        }
        if (round % 3 == 0) {
            EXPECT_TRUE(music::stopPlayback(&song));
        }
    }
}

}  // namespace
