// Offline rendering: the offline device in capture mode plays almost a whole
// ring at every position query, so the feeder refills it as fast as it can and
// every captured byte is fresh.
#include "tools/offline_render/offline_render.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "music/audio_output.h"
#include "platform/clock.h"
#include "platform/offline/offline_audio_device.h"

namespace offlinerender {
namespace {

struct Capture {
    int16_t* pcm;
    uint32_t wantedBytes;
    uint32_t bytes = 0;  // written on the feeder thread
    std::atomic<uint32_t> framesDone{0};
};

void capture(const uint8_t* bytes, uint32_t count, void* context) {
    auto& into = *static_cast<Capture*>(context);
    const uint32_t take = std::min(count, into.wantedBytes - into.bytes);
    if (take == 0) return;
    std::memcpy(reinterpret_cast<uint8_t*>(into.pcm) + into.bytes, bytes, take);
    into.bytes += take;
    into.framesDone.store(into.bytes / 4, std::memory_order_release);
}

// The prefill renders a whole ring and every pass of the feeder refills all of
// it but one block, so a ring cut to the render's length (in as few passes as
// the longest ring allows) renders hardly a frame more than asked for.
int32_t ringBufferMilliseconds(uint32_t frames, int32_t longestRingMilliseconds) {
    music::deriveOutputSizes();
    const uint32_t blockFrames = uint32_t(music::blockFrames);
    const uint32_t blocksWanted = (frames + blockFrames - 1) / blockFrames;
    // A ring is an even number of 20 ms blocks: bufferMilliseconds / 20 pairs.
    const uint32_t longestRingBlocks = std::max(2u, uint32_t(longestRingMilliseconds / 20) & ~1u);
    const uint32_t passes = std::max(1u, (blocksWanted + longestRingBlocks - 2) / (longestRingBlocks - 1));
    const uint32_t blocksPerPass = (blocksWanted + passes - 1) / passes;
    const uint32_t ringBlocks = (blocksPerPass + 2) & ~1u;
    return int32_t(ringBlocks / 2 * 20);
}

}  // namespace

bool renderSong(music::Song* song, uint32_t frames, std::vector<int16_t>& pcm, Progress progress,
                void* context, int32_t ringMilliseconds) {
    pcm.resize(size_t(frames) * 2);
    if (song == nullptr) return false;
    Capture into{pcm.data(), frames * 4};

    const int32_t showBufferMilliseconds = music::bufferMilliseconds;
    music::bufferMilliseconds = ringBufferMilliseconds(frames, ringMilliseconds);
    // One block short of the ring: the block under the cursor is the one the
    // feeder has not refilled yet.
    music::deriveOutputSizes();
    const uint32_t stepBytes = uint32_t(music::ringFrames - music::blockFrames) * 4;
    platform::OfflineAudioDevice device;
    device.captureOnQuery(stepBytes, uint64_t(frames) * 4, capture, &into);
    music::setAudioDevice(&device);
    const bool started = music::startPlayback(song);
    if (started) {
        uint32_t sinceProgress = 0;
        while (into.framesDone.load(std::memory_order_acquire) < frames) {
            platform::sleepMilliseconds(1);
            if (progress != nullptr && ++sinceProgress == 50) {
                sinceProgress = 0;
                progress(into.framesDone.load(std::memory_order_acquire), frames, context);
            }
        }
    }
    music::stopPlayback(song);
    music::setAudioDevice(nullptr);
    music::bufferMilliseconds = showBufferMilliseconds;
    if (started && progress != nullptr) progress(frames, frames, context);
    return started;
}

}  // namespace offlinerender
