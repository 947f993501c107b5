// The offline audio device: a cursor moved by hand or by capture.
#include "platform/offline/offline_audio_device.h"

#include <algorithm>

namespace platform {

// A second open fails while the device is open, and so does any open after refuseOpen(true). The
// rate is only stored.
bool OfflineAudioDevice::open(int32_t framesPerSecond) {
    if (refuseOpen_ || open_) return false;
    open_ = true;
    framesPerSecond_ = framesPerSecond;
    return true;
}

void OfflineAudioDevice::prepareLoop(const void* buffer, uint32_t bytes) {
    if (!open_) return;
    loop_ = static_cast<const uint8_t*>(buffer);
    loopBytes_ = bytes;
}

void OfflineAudioDevice::startLoop() {
    // Without a prepared loop nothing starts. Each start rewinds both the cursor and the capture
    // offset.
    if (!open_ || loop_ == nullptr) return;
    playing_ = true;
    loopOffsetBytes_ = 0;
    positionBytes_.store(0, std::memory_order_release);
}

uint32_t OfflineAudioDevice::playPositionBytes() {
    uint32_t position = positionBytes_.load(std::memory_order_acquire);
    if (playing_ && captureSink_ != nullptr && loopBytes_ != 0 &&
        capturedBytes_ < captureLimitBytes_) {
        // The step is clipped to what the limit leaves: with step 1000 and limit 2500, the
        // captures are 1000, 1000, then 500.
        const uint32_t step =
            uint32_t(std::min<uint64_t>(captureStepBytes_, captureLimitBytes_ - capturedBytes_));
        for (uint32_t left = step; left > 0;) {
            // A run stops at the loop's end and the offset wraps to 0, so a step longer than the
            // rest of the loop reaches the sink in pieces.
            const uint32_t run = std::min(left, loopBytes_ - loopOffsetBytes_);
            captureSink_(loop_ + loopOffsetBytes_, run, captureContext_);
            left -= run;
            loopOffsetBytes_ = (loopOffsetBytes_ + run) % loopBytes_;
        }
        capturedBytes_ += step;
        if (capturedBytes_ < captureLimitBytes_) {
            position += captureStepBytes_;
            positionBytes_.store(position, std::memory_order_release);
        }
    }
    // The count grows on every query, whether or not capture ran.
    queries_.fetch_add(1, std::memory_order_acq_rel);
    return position;
}

// The loop and the open state stay, and playing resumes only through startLoop.
void OfflineAudioDevice::reset() {
    playing_ = false;
    positionBytes_.store(0, std::memory_order_release);
}

void OfflineAudioDevice::unprepareLoop() {
    loop_ = nullptr;
    loopBytes_ = 0;
}

void OfflineAudioDevice::close() {
    open_ = false;
    playing_ = false;
}

}  // namespace platform
