// The looping output: the ring, its feeder thread, start and stop of playback.
// The feeder and the starting thread share three byte flags and nothing else.
#include "audio/audio_output.h"

#include <new>

#include "platform/audio_device.h"
#include "platform/clock.h"
#include "platform/thread.h"

namespace music {

namespace {

constexpr int32_t bytesPerFrame = 4;  // 16-bit stereo
constexpr uint32_t feederPollMs = 5;
constexpr uint32_t stopPollMs = 10;

}  // namespace

// What was reached at the end of a block's audio. Atomic fields only so that a
// position query on another thread never reads a half-written record; the
// layout stays two bytes and a 32-bit count.
struct AudioOutput::PositionRecord {
    std::atomic<uint8_t> orderPosition{0};
    std::atomic<uint8_t> row{0};
    std::atomic<int32_t> elapsedMs{0};
};

RingSizes ringSizes(int32_t mixRate, int32_t bufferMilliseconds) {
    RingSizes sizes;
    sizes.blockFrames = outputSizes(mixRate).blockFrames;
    sizes.ringFrames = sizes.blockFrames * (bufferMilliseconds / 20) * 2;
    sizes.blockCount = sizes.blockFrames > 0 ? sizes.ringFrames / sizes.blockFrames : 0;
    return sizes;
}

AudioOutput::AudioOutput(platform::AudioDevice& device, int32_t bufferMilliseconds)
    : device_(device), bufferMilliseconds_(bufferMilliseconds) {}

AudioOutput::~AudioOutput() { stopPlayback(); }

void AudioOutput::feederProcedure(void* self) { static_cast<AudioOutput*>(self)->feed(); }

void AudioOutput::refillProcedure(void* self) { static_cast<AudioOutput*>(self)->refill(); }

void AudioOutput::feed() {
    while (feederExit_.load(std::memory_order_acquire) == 0) {
        refill();
        platform::sleepMilliseconds(feederPollMs);
    }
    feederFinished_.store(1, std::memory_order_release);
}

void AudioOutput::refill() {
    const uint32_t deviceBytes = device_.playPositionBytes();
    playedBytes_ += uint32_t(deviceBytes - lastDeviceBytes_);
    lastDeviceBytes_ = deviceBytes;
    const int32_t frame = int32_t((playedBytes_ / bytesPerFrame) % uint64_t(ring_.ringFrames));
    const int32_t playBlock = frame / ring_.blockFrames;
    while (writeBlock_ != playBlock) {
        feederBusy_.store(1, std::memory_order_release);
        fillBlock();
        int32_t heard = heardBlock_.load(std::memory_order_relaxed) + 1;
        if (heard == ring_.blockCount) heard = 0;
        heardBlock_.store(heard, std::memory_order_relaxed);
        feederBusy_.store(0, std::memory_order_release);
    }
}

bool AudioOutput::startPlayback(Player& player) {
    stopPlayback();

    ring_ = ringSizes(player.sizes().mixRate, bufferMilliseconds_);
    // A setting too small to give a ring would leave the feeder nothing to fill.
    if (ring_.blockCount < 1) return false;

    player.restart();
    player_ = &player;

    // Unlike the device, a buffer that cannot be had stops everything again.
    positionRecords_.reset(new (std::nothrow) PositionRecord[size_t(ring_.blockCount)]);
    if (!positionRecords_) {
        stopPlayback();
        return false;
    }

    // Nothing is released on this failure; the next stop does it.
    if (!device_.open(player.sizes().mixRate)) return false;
    deviceOpen_ = true;

    const uint32_t ringBytes = uint32_t(ring_.ringFrames) * bytesPerFrame;
    waveBuffer_.reset(new (std::nothrow) int16_t[size_t(ring_.ringFrames) * 2]);
    if (!waveBuffer_) {
        stopPlayback();
        return false;
    }
    device_.prepareLoop(waveBuffer_.get(), ringBytes);

    // The whole ring: the first two seconds of the song, rendered here.
    do {
        fillBlock();
    } while (writeBlock_ != 0);

    lastDeviceBytes_ = 0;
    playedBytes_ = 0;
    // Handed over before the loop starts, so that no callback finds the
    // blocks it played left unfilled.
    if (device_.refillsFromCallback(refillProcedure, this)) {
        refilledByDevice_ = true;
        device_.startLoop();
        return true;
    }
    device_.startLoop();
    feederExit_.store(0, std::memory_order_release);
    // Cleared here rather than by the feeder itself, so a stop that comes before
    // the new thread has run cannot take the flag left by the previous feeder
    // for this one's end.
    feederFinished_.store(0, std::memory_order_release);
    feederThread_ = platform::startTimeCriticalThread(feederProcedure, this);
    if (feederThread_ == nullptr) {
        feederFinished_.store(1, std::memory_order_release);
        stopPlayback();
        return false;
    }
    return true;
}

bool AudioOutput::stopPlayback() {
    feederExit_.store(1, std::memory_order_release);
    waitWhileFeederBusy();
    if (feederThread_ != nullptr) {
        while (feederFinished_.load(std::memory_order_acquire) == 0) {
            platform::sleepMilliseconds(stopPollMs);
        }
        platform::joinThread(feederThread_);
        feederThread_ = nullptr;
    }
    // After the reset the device calls no refill.
    if (deviceOpen_) device_.reset();
    refilledByDevice_ = false;
    if (waveBuffer_) {
        if (deviceOpen_) device_.unprepareLoop();
        waveBuffer_.reset();
    }
    player_ = nullptr;
    positionRecords_.reset();
    if (deviceOpen_) device_.close();
    deviceOpen_ = false;
    writeBlock_ = 0;
    heardBlock_.store(0, std::memory_order_relaxed);
    return true;
}

void AudioOutput::fillBlock() {
    player_->fillBlock(waveBuffer_.get() + size_t(writeBlock_) * ring_.blockFrames * 2);
    const PlayPosition reached = player_->position();
    PositionRecord& record = positionRecords_[writeBlock_];
    record.orderPosition.store(reached.orderPosition, std::memory_order_relaxed);
    record.row.store(reached.row, std::memory_order_relaxed);
    record.elapsedMs.store(reached.elapsedMs, std::memory_order_relaxed);
    if (++writeBlock_ == ring_.blockCount) writeBlock_ = 0;
}

PlayPosition AudioOutput::heardPosition() const {
    if (!positionRecords_) return {};
    const PositionRecord& record = positionRecords_[heardBlock_.load(std::memory_order_relaxed)];
    return {record.orderPosition.load(std::memory_order_relaxed),
            record.row.load(std::memory_order_relaxed),
            record.elapsedMs.load(std::memory_order_relaxed)};
}

void AudioOutput::pause(bool paused) {
    if (feederThread_ != nullptr || refilledByDevice_) device_.pause(paused);
}

int32_t AudioOutput::playingOrder() const { return heardPosition().orderPosition; }
int32_t AudioOutput::playingRow() const { return heardPosition().row; }
int32_t AudioOutput::playingTimeMs() const { return heardPosition().elapsedMs; }

void AudioOutput::waitWhileFeederBusy() const {
    while (feederBusy_.load(std::memory_order_acquire) != 0) {
    }
}

}  // namespace music
