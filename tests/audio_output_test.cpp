// The audio output on the offline device: derived sizes, the prefill and its
// position records, the feeder refilling behind the cursor, start and stop in
// every order, and no allocation while playing.
#include "audio/audio_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <vector>
#include <cstdlib>
#include <new>

#include "audio/embedded_module.h"
#include "music/player.h"
#include "music/player_state.h"
#include "music/voice.h"
#include "music/xm_loader.h"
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

namespace music {

// The seam the Player opens for these tests: its block fill runs a stand-in
// for songTick.
struct PlayerTestSeam {
    static void runTicksWith(Player& player, void (*tick)(PlayerState&)) { player.testTick_ = tick; }
};

}  // namespace music

namespace {

using music::Song;

// Ticks of a song without patterns: rows of six ticks, 64 rows an order entry,
// so the position records have something to show.
std::atomic<int32_t> ticks{0};
void countingTick(music::PlayerState& player) {
    const int32_t tick = ticks.fetch_add(1, std::memory_order_relaxed);
    player.row = (tick / 6) % 64;
    player.orderPosition = tick / (6 * 64);
}

// Ticks at frames 0, 711, 1422, ... before the end of `frames`.
int32_t ticksWithin(int32_t frames) { return (frames - 1) / 711 + 1; }

class AudioOutput : public ::testing::Test {
protected:
    void SetUp() override { ticks = 0; }

    static Song countingSong() {
        Song song;
        song.defaultBpm = 155;  // 711 frames per tick
        song.defaultSpeed = 6;
        song.initialGlobalVolume = 64;
        return song;
    }

    static music::Player& counting(music::Player& player) {
        music::PlayerTestSeam::runTicksWith(player, countingTick);
        return player;
    }

    // Moves the cursor and waits until the feeder has made a whole pass after
    // seeing it: the second query after the move comes after that pass's fills.
    void playTo(uint32_t frame) {
        const uint32_t queries = device.positionQueries();
        device.setPlayPositionBytes(frame * 4);
        while (device.positionQueries() < queries + 2) platform::sleepMilliseconds(1);
    }

    Song song = countingSong();
    music::Player countedPlayer{song};
    music::Player& player = counting(countedPlayer);
    platform::OfflineAudioDevice device;
    music::AudioOutput output{device};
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
        const music::OutputSizes sizes = music::outputSizes(c.rate);
        const music::RingSizes ring = music::ringSizes(c.rate, music::showBufferMilliseconds);
        EXPECT_EQ(sizes.blockFrames, c.blockFrames);
        EXPECT_EQ(ring.blockFrames, c.blockFrames);
        EXPECT_EQ(ring.ringFrames, c.ringFrames);
        EXPECT_EQ(ring.blockCount, c.blockCount);
        EXPECT_EQ(sizes.rampFrames, c.rampFrames);
        EXPECT_EQ(sizes.rampFramesInverse, 1.0f / float(c.rampFrames));
        EXPECT_EQ(sizes.secondsPerFrame, 1.0f / float(c.rate));
    }
}

TEST_F(AudioOutput, StartPrefillsTheRingFromATickAtOrderZeroRowZero) {
    player.state().voices[7].sample = &music::emptySample;
    ASSERT_TRUE(output.startPlayback(player));

    EXPECT_TRUE(device.isOpen());
    EXPECT_TRUE(device.isPlaying());
    EXPECT_EQ(device.framesPerSecond(), 44100);
    EXPECT_EQ(device.loopBytes(), 353600u);
    EXPECT_EQ(player.state().samplesPerTick, 711);
    // The first block: runs of 711 and 173 frames, 16 + 3 ms.
    EXPECT_EQ(output.playingOrder(), 0);
    EXPECT_EQ(output.playingRow(), 0);
    EXPECT_EQ(output.playingTimeMs(), 19);
    // The prefill ran exactly the ticks due in the ring, the first at frame 0.
    EXPECT_EQ(ticks.load(), ticksWithin(88400));
    EXPECT_EQ(player.state().samplesLeft, ticksWithin(88400) * 711 - 88400);
    // Every voice starts idle, in its own slot, at a step of exactly 1.0.
    EXPECT_EQ(player.state().voices[7].sample, nullptr);
    EXPECT_EQ(player.state().voices[40].index, 40);
    EXPECT_EQ(player.state().voices[40].stepWhole, 1u);
    EXPECT_EQ(player.state().voices[40].stepFraction, 0u);
}

TEST_F(AudioOutput, FeederRefillsOnlyTheBlocksTheCursorHasLeft) {
    ASSERT_TRUE(output.startPlayback(player));
    playTo(883);  // still block 0: nothing to refill
    EXPECT_EQ(ticks.load(), ticksWithin(88400));
    EXPECT_EQ(output.playingTimeMs(), 19);

    playTo(884);  // block 0 left: it now holds frames 88400..89283
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884));
    // Heard: the end of block 1, filled by the prefill (19 + 12 + 7 ms).
    EXPECT_EQ(output.playingTimeMs(), 38);

    playTo(884 * 60 + 10);
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 60));
    playTo(88400 + 884 * 3);  // one turn later, in block 3
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 103));
    // Heard: the block under the cursor, refilled one turn ago.
    EXPECT_EQ(output.playingRow(), (ticksWithin(88400 + 884 * 4) - 1) / 6 % 64);
}

TEST_F(AudioOutput, DeviceByteCountWrappingKeepsTheRingInStep) {
    ASSERT_TRUE(output.startPlayback(player));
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
    EXPECT_EQ(output.playingTimeMs(), 0) << "before any start";
    EXPECT_TRUE(output.stopPlayback()) << "nothing plays";
    EXPECT_TRUE(output.stopPlayback()) << "twice";

    ASSERT_TRUE(output.startPlayback(player));
    playTo(884 * 30);
    EXPECT_GT(output.playingTimeMs(), 19);

    // A start while playing stops first (the device opens again) and begins anew.
    ticks = 0;
    ASSERT_TRUE(output.startPlayback(player));
    EXPECT_EQ(output.playingTimeMs(), 19);
    EXPECT_EQ(ticks.load(), ticksWithin(88400));

    EXPECT_TRUE(output.stopPlayback());
    EXPECT_FALSE(device.isOpen());
    EXPECT_EQ(device.loop(), nullptr);
    EXPECT_EQ(output.playingOrder(), 0);
    EXPECT_EQ(output.playingTimeMs(), 0) << "after stop";
}

TEST_F(AudioOutput, ARefusedDeviceLeavesThePlayerPreparedAndSilent) {
    // No device: voices and song prepared, no thread, silence.
    player.state().voices[3].sample = &music::emptySample;
    device.refuseOpen(true);
    EXPECT_FALSE(output.startPlayback(player));
    EXPECT_EQ(player.state().voices[3].sample, nullptr);
    EXPECT_EQ(player.state().samplesPerTick, 711);
    EXPECT_EQ(ticks.load(), 0);
    platform::sleepMilliseconds(20);
    EXPECT_EQ(device.positionQueries(), 0u);
    EXPECT_EQ(output.playingTimeMs(), 0);
    EXPECT_TRUE(output.stopPlayback());

    device.refuseOpen(false);
    EXPECT_TRUE(output.startPlayback(player));
}

TEST_F(AudioOutput, NothingIsAllocatedWhilePlaying) {
    ASSERT_TRUE(output.startPlayback(player));
    playTo(884);  // the feeder's first fill out of the way
    countingAllocations = true;
    allocations = 0;
    playTo(884 * 50);
    playTo(884 * 99);
    countingAllocations = false;
    EXPECT_EQ(allocations.load(), 0);
    EXPECT_EQ(ticks.load(), ticksWithin(88400 + 884 * 99));
}

namespace {

using SongPointer = std::unique_ptr<Song>;

// The show's tune, freed at the end of the test; null (with the loader's
// reason on the log) when it cannot be loaded.
SongPointer loadEmbeddedTune() {
    music::LoadError error;
    SongPointer tune = music::loadSong(music::embeddedModuleCallbacks, "0", nullptr, &error);
    if (tune == nullptr) ADD_FAILURE() << error.message;
    return tune;
}

}  // namespace

// The ring as the device plays it, captured a little less than a turn at every
// look of the feeder, against the same tune pulled in uneven pieces.
TEST(AudioOutputAgainstPull, AMinuteOfTheTuneIsTheSameBothWays) {
    const auto tune = loadEmbeddedTune();
    ASSERT_NE(tune, nullptr);
    constexpr uint32_t frames = 60 * 44100;

    struct Captured {
        std::vector<int16_t> pcm;
        std::atomic<uint32_t> bytes{0};
    } captured;
    captured.pcm.resize(size_t(frames) * 2);
    const auto sink = [](const uint8_t* bytes, uint32_t count, void* context) {
        auto& into = *static_cast<Captured*>(context);
        const uint32_t done = into.bytes.load(std::memory_order_relaxed);
        std::memcpy(reinterpret_cast<uint8_t*>(into.pcm.data()) + done, bytes, count);
        into.bytes.store(done + count, std::memory_order_release);
    };
    platform::OfflineAudioDevice device;
    const music::RingSizes ring = music::ringSizes(44100, music::showBufferMilliseconds);
    // One block short of the ring: the block under the cursor is the one the
    // feeder has not refilled yet.
    device.captureOnQuery(uint32_t(ring.ringFrames - ring.blockFrames) * 4, uint64_t(frames) * 4, sink,
                          &captured);
    {
        music::Player live(*tune);
        music::AudioOutput output(device);
        ASSERT_TRUE(output.startPlayback(live));
        while (captured.bytes.load(std::memory_order_acquire) < frames * 4) platform::sleepMilliseconds(1);
    }

    music::Player pulled(*tune);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (uint32_t done = 0, piece = 1; done < frames; piece = piece * 7 % 5003 + 1) {
        const uint32_t run = std::min(piece, frames - done);
        pulled.render(pcm.data() + size_t(done) * 2, int32_t(run));
        done += run;
    }
    EXPECT_TRUE(pcm == captured.pcm);
    EXPECT_NE(std::count(pcm.begin(), pcm.end(), 0), ptrdiff_t(pcm.size()));
}

// A device that plays from a callback of its own, as a browser's audio does:
// each `play` reads the next frames round the loop and then calls the refill
// it was handed. No feeder thread exists beside it.
class CallbackDevice final : public platform::AudioDevice {
public:
    bool open(int32_t) override { return true; }
    void prepareLoop(const void* buffer, uint32_t bytes) override {
        loop_ = static_cast<const int16_t*>(buffer);
        loopFrames_ = bytes / 4;
    }
    void startLoop() override { playing_ = true; }
    uint32_t playPositionBytes() override { return uint32_t(playedFrames_ * 4); }
    void pause(bool) override {}
    void reset() override { playing_ = false; }
    void unprepareLoop() override { loop_ = nullptr; }
    void close() override {}
    bool refillsFromCallback(RefillProcedure refill, void* context) override {
        refill_ = refill;
        context_ = context;
        return true;
    }

    void play(uint32_t frames, std::vector<int16_t>& into) {
        ASSERT_TRUE(playing_ && refill_);
        for (uint32_t i = 0; i < frames; ++i) {
            const uint64_t at = playedFrames_++ % loopFrames_;
            into.push_back(loop_[at * 2]);
            into.push_back(loop_[at * 2 + 1]);
        }
        refill_(context_);
    }

private:
    const int16_t* loop_ = nullptr;
    uint64_t loopFrames_ = 0;
    uint64_t playedFrames_ = 0;
    bool playing_ = false;
    RefillProcedure refill_ = nullptr;
    void* context_ = nullptr;
};

// Callbacks of uneven sizes, some longer than a block, over more than two
// turns of the ring: the same bits as the pull, and the heard position moves.
TEST(AudioOutputAgainstPull, ADeviceThatRefillsFromItsCallbackPlaysTheSameTune) {
    const auto tune = loadEmbeddedTune();
    ASSERT_NE(tune, nullptr);
    constexpr uint32_t frames = 5 * 44100;

    CallbackDevice device;
    std::vector<int16_t> played;
    {
        music::Player live(*tune);
        music::AudioOutput output(device);
        ASSERT_TRUE(output.startPlayback(live));
        for (uint32_t piece = 2048; played.size() < size_t(frames) * 2; piece = piece * 5 % 4099 + 1) {
            device.play(std::min<uint32_t>(piece, frames - uint32_t(played.size() / 2)), played);
        }
        EXPECT_GT(output.playingTimeMs(), 4000);
    }

    music::Player pulled(*tune);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    pulled.render(pcm.data(), int32_t(frames));
    EXPECT_TRUE(pcm == played);
}

// Run under ThreadSanitizer by the test command: starts and stops racing a
// feeder that is busy refilling, and queries from this thread meanwhile.
TEST_F(AudioOutput, FeederStartStopStress) {
    for (int round = 0; round < 40; ++round) {
        ASSERT_TRUE(output.startPlayback(player));
        device.setPlayPositionBytes(uint32_t(round % 7) * 884 * 4 * 13);
        for (int k = 0; k < round % 4; ++k) {
            EXPECT_GE(output.playingTimeMs(), 0);
            EXPECT_LT(output.playingRow(), 64);
            platform::sleepMilliseconds(1);
        }
        if (round % 3 == 0) {
            EXPECT_TRUE(output.stopPlayback());
        }
    }
}

}  // namespace
