// An audio device without sound hardware: its play cursor moves only when its
// owner moves it, or by a fixed step at every look, handing over what it passed.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio_device.h"

namespace platform {

class OfflineAudioDevice final : public AudioDevice {
public:
    // Receives the bytes the cursor passes over in capture mode, on the thread
    // that asked for the position.
    using CaptureSink = void (*)(const uint8_t* bytes, uint32_t count, void* context);

    // Makes open fail, as on a machine without sound hardware.
    void refuseOpen(bool refuse) { refuseOpen_ = refuse; }
    // Puts the cursor at a byte count (tests play the loop by hand).
    void setPlayPositionBytes(uint32_t bytes) {
        positionBytes_.store(bytes, std::memory_order_release);
    }
    // From now on every position query plays stepBytes at once: the bytes from
    // the cursor on go to the sink, then the cursor moves past them. A step of a
    // loop less one block lets a feeder that refills behind the cursor render as
    // fast as it can, every byte fresh. Once limitBytes have been captured in
    // all, the last capture leaves the cursor where it was, so the feeder has
    // nothing more to refill. A null sink ends capture mode.
    void captureOnQuery(uint32_t stepBytes, uint64_t limitBytes, CaptureSink sink, void* context) {
        captureStepBytes_ = stepBytes;
        captureLimitBytes_ = limitBytes;
        capturedBytes_ = 0;
        captureContext_ = context;
        captureSink_ = sink;
    }

    // Position queries so far. A query made after another proves that the
    // feeder finished the pass between them.
    uint32_t positionQueries() const { return queries_.load(std::memory_order_acquire); }
    bool isOpen() const { return open_; }
    bool isPlaying() const { return playing_; }
    const uint8_t* loop() const { return loop_; }
    uint32_t loopBytes() const { return loopBytes_; }
    int32_t framesPerSecond() const { return framesPerSecond_; }

    bool open(int32_t framesPerSecond) override;
    void prepareLoop(const void* buffer, uint32_t bytes) override;
    void startLoop() override;
    uint32_t playPositionBytes() override;
    void pause(bool paused) override { paused_ = paused; }
    bool isPaused() const { return paused_; }
    void reset() override;
    void unprepareLoop() override;
    void close() override;

private:
    bool refuseOpen_ = false;
    bool open_ = false;
    bool playing_ = false;
    bool paused_ = false;
    int32_t framesPerSecond_ = 0;
    const uint8_t* loop_ = nullptr;
    uint32_t loopBytes_ = 0;
    uint32_t loopOffsetBytes_ = 0;  // capture mode only, on the querying thread
    uint32_t captureStepBytes_ = 0;
    uint64_t captureLimitBytes_ = 0;
    uint64_t capturedBytes_ = 0;  // on the querying thread
    CaptureSink captureSink_ = nullptr;
    void* captureContext_ = nullptr;
    std::atomic<uint32_t> positionBytes_{0};
    std::atomic<uint32_t> queries_{0};
};

}  // namespace platform
