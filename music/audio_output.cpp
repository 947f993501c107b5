// The audio output: the ring, its feeder thread, start and stop of playback.
// The feeder and the starting thread share three byte flags and nothing else.
#include "music/audio_output.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <new>

#include "music/channel.h"
#include "music/mixer.h"
#include "music/module_source.h"
#include "music/sequencer.h"
#include "music/voice.h"
#include "music/xm_loader.h"
#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace music {

int32_t mixRate = 44100;
int32_t bufferMilliseconds = 1000;

float secondsPerFrame = 0.0f;
int32_t blockFrames = 0;
int32_t ringFrames = 0;
int32_t blockCount = 0;

Song* currentSong = nullptr;

namespace {

constexpr int32_t bytesPerFrame = 4;  // 16-bit stereo
constexpr uint32_t feederPollMs = 5;
constexpr uint32_t stopPollMs = 10;

// What was reached at the end of a block's audio. Atomic fields only so that a
// position query on another thread never reads a half-written record; the
// layout stays two bytes and a 32-bit count.
struct PositionRecord {
    std::atomic<uint8_t> orderPosition;
    std::atomic<uint8_t> row;
    std::atomic<int32_t> elapsedMs;
};

Song* playingSong = nullptr;
platform::AudioDevice* chosenDevice = nullptr;
platform::AudioDevice* openedDevice = nullptr;
platform::Thread* feederThread = nullptr;

int16_t* waveBuffer = nullptr;
void* mixAllocation = nullptr;
float* mixBuffer = nullptr;
PositionRecord* positionRecords = nullptr;

int32_t writeBlock = 0;
std::atomic<int32_t> heardBlock{0};

// Release on every write, acquire on every read: what the feeder wrote before
// clearing feederBusy or setting feederFinished is visible to the stopping thread.
std::atomic<uint8_t> feederExit{0};
std::atomic<uint8_t> feederBusy{0};
std::atomic<uint8_t> feederFinished{1};

// The device counts played bytes in 32 bits, which wrap after about 6.8 hours
// at 44100 Hz; 2^32 is no multiple of the ring, so the feeder keeps its own
// 64-bit count from the differences and the ring position never jumps.
uint32_t lastDeviceBytes = 0;
uint64_t playedBytes = 0;

platform::AudioDevice& outputDevice() {
    return chosenDevice != nullptr ? *chosenDevice : platform::systemAudioDevice();
}

void feederProcedure(void*) {
    while (feederExit.load(std::memory_order_acquire) == 0) {
        const uint32_t deviceBytes = openedDevice->playPositionBytes();
        playedBytes += uint32_t(deviceBytes - lastDeviceBytes);
        lastDeviceBytes = deviceBytes;
        const int32_t frame = int32_t((playedBytes / bytesPerFrame) % uint64_t(ringFrames));
        const int32_t playBlock = frame / blockFrames;
        while (writeBlock != playBlock) {
            feederBusy.store(1, std::memory_order_release);
            fillBlock();
            int32_t heard = heardBlock.load(std::memory_order_relaxed) + 1;
            if (heard == blockCount) heard = 0;
            heardBlock.store(heard, std::memory_order_relaxed);
            feederBusy.store(0, std::memory_order_release);
        }
        platform::sleepMilliseconds(feederPollMs);
    }
    feederFinished.store(1, std::memory_order_release);
}

}  // namespace

void deriveOutputSizes() {
    secondsPerFrame = 1.0f / float(mixRate);
    blockFrames = (mixRate * 20 / 1000 + 3) & ~3;
    ringFrames = blockFrames * (bufferMilliseconds / 20) * 2;
    blockCount = blockFrames > 0 ? ringFrames / blockFrames : 0;
    rampFrames = mixRate * 128 / 44100;
    rampFramesInverse = 1.0f / float(rampFrames);
}

bool startMusic() {
    setFileCallbacks(memoryFileOpen, memoryFileClose, memoryFileRead, memoryFileSeek,
                     memoryFileTell);
    currentSong = loadSong("0", nullptr);
    return startPlayback(currentSong);
}

bool startPlayback(Song* song) {
    if (song == nullptr) return false;
    stopPlayback(song);
    if (!fileCallbacksInstalled()) return false;

    deriveOutputSizes();
    // A setting too small to give a ring would leave the feeder nothing to fill.
    if (blockCount < 1) return false;

    for (int32_t slot = 0; slot < voiceCount; ++slot) {
        voices[slot] = Voice{};
        voices[slot].index = slot;
        voices[slot].stepWhole = 1;
    }
    prepareSequencer(*song);
    playingSong = song;

    // Unlike the device, a buffer that cannot be had stops everything again.
    positionRecords = new (std::nothrow) PositionRecord[size_t(blockCount)]();
    if (positionRecords == nullptr) {
        stopPlayback(song);
        return false;
    }

    platform::AudioDevice& device = outputDevice();
    // Nothing is released on this failure; the next stop does it.
    if (!device.open(mixRate)) return false;
    openedDevice = &device;

    const uint32_t ringBytes = uint32_t(ringFrames) * bytesPerFrame;
    waveBuffer = static_cast<int16_t*>(std::calloc(ringBytes, 1));
    mixAllocation = std::calloc(size_t(ringFrames) * 2 * sizeof(float) + 256, 1);
    if (waveBuffer == nullptr || mixAllocation == nullptr) {
        stopPlayback(song);
        return false;
    }
    device.prepareLoop(waveBuffer, ringBytes);
    mixBuffer = reinterpret_cast<float*>((reinterpret_cast<uintptr_t>(mixAllocation) + 15) &
                                         ~uintptr_t(15));

    // The whole ring: the first two seconds of the song, rendered here.
    do {
        fillBlock();
    } while (writeBlock != 0);

    lastDeviceBytes = 0;
    playedBytes = 0;
    device.startLoop();
    feederExit.store(0, std::memory_order_release);
    // Cleared here rather than by the feeder itself, so a stop that comes before
    // the new thread has run cannot take the flag left by the previous feeder
    // for this one's end.
    feederFinished.store(0, std::memory_order_release);
    feederThread = platform::startTimeCriticalThread(feederProcedure, nullptr);
    if (feederThread == nullptr) {
        feederFinished.store(1, std::memory_order_release);
        stopPlayback(song);
        return false;
    }
    return true;
}

bool stopPlayback(Song* song) {
    if (song == nullptr) return false;
    feederExit.store(1, std::memory_order_release);
    waitWhileFeederBusy();
    if (feederThread != nullptr) {
        while (feederFinished.load(std::memory_order_acquire) == 0) {
            platform::sleepMilliseconds(stopPollMs);
        }
        platform::joinThread(feederThread);
        feederThread = nullptr;
    }
    std::free(mixAllocation);
    mixAllocation = nullptr;
    mixBuffer = nullptr;
    if (openedDevice != nullptr) openedDevice->reset();
    if (waveBuffer != nullptr) {
        if (openedDevice != nullptr) openedDevice->unprepareLoop();
        std::free(waveBuffer);
        waveBuffer = nullptr;
    }
    playingSong = nullptr;
    delete[] positionRecords;
    positionRecords = nullptr;
    if (openedDevice != nullptr) openedDevice->close();
    openedDevice = nullptr;
    writeBlock = 0;
    heardBlock.store(0, std::memory_order_relaxed);
    return true;
}

void fillBlock() {
    Song& song = *playingSong;
    float* mix = mixBuffer + size_t(writeBlock) * blockFrames * 2;
    std::fill(mix, mix + size_t(blockFrames) * 2, 0.0f);

    int32_t framesToTick = song.samplesLeft;
    for (int32_t done = 0; done < blockFrames;) {
        if (framesToTick == 0) {
            song.tickRoutine(song);
            // A tick of no frames would have this loop call ticks for ever.
            framesToTick = std::max(song.samplesPerTick, 1);
        }
        const int32_t run = std::min(framesToTick, blockFrames - done);
        mixVoices(mix + size_t(done) * 2, run);
        framesToTick -= run;
        done += run;
        // Truncated run by run, so the count falls behind real time (882 frames
        // add 19 ms, not 20): the position reports depend on exactly this.
        song.elapsedMs += int32_t(double(run) * double(secondsPerFrame) * 1000.0);
    }

    PositionRecord& record = positionRecords[writeBlock];
    record.orderPosition.store(uint8_t(song.orderPosition), std::memory_order_relaxed);
    record.row.store(uint8_t(song.row), std::memory_order_relaxed);
    record.elapsedMs.store(song.elapsedMs, std::memory_order_relaxed);
    song.samplesLeft = framesToTick;

    convertToPcm16(waveBuffer + size_t(writeBlock) * blockFrames * 2, mix, blockFrames);
    if (++writeBlock == blockCount) writeBlock = 0;
}

int32_t playingOrder(const Song* song) {
    if (song == nullptr || positionRecords == nullptr) return 0;
    return positionRecords[heardBlock.load(std::memory_order_relaxed)].orderPosition.load(
        std::memory_order_relaxed);
}

int32_t playingRow(const Song* song) {
    if (song == nullptr || positionRecords == nullptr) return 0;
    return positionRecords[heardBlock.load(std::memory_order_relaxed)].row.load(
        std::memory_order_relaxed);
}

int32_t playingTimeMs(const Song* song) {
    if (song == nullptr || positionRecords == nullptr) return 0;
    return positionRecords[heardBlock.load(std::memory_order_relaxed)].elapsedMs.load(
        std::memory_order_relaxed);
}

void setAudioDevice(platform::AudioDevice* device) { chosenDevice = device; }

void waitWhileFeederBusy() {
    while (feederBusy.load(std::memory_order_acquire) != 0) {
    }
}

}  // namespace music
