// Frame read-back with plain glReadPixels (OpenGL 1.1 and GL_EXT_bgra, which
// every Windows OpenGL offers): each frame is copied when it is queued. Only
// the video capture reads frames back, so this path is here for completeness.
#include "platform/frame_readback.h"

#include <new>
#include <vector>

#include "platform/gl.h"

namespace platform {

namespace {
constexpr GLenum bgra = 0x80E1;  // GL_BGRA_EXT
}

struct FrameReadback {
    int32_t width = 0;
    int32_t height = 0;
    int32_t depth = 0;
    int32_t first = 0;  // slot of the oldest queued frame
    int32_t queued = 0;
    std::vector<std::vector<uint8_t>> slots;
};

FrameReadback* createFrameReadback(int32_t width, int32_t height, int32_t depth) {
    auto* readback = new (std::nothrow) FrameReadback;
    if (readback == nullptr) return nullptr;
    readback->width = width;
    readback->height = height;
    readback->depth = depth;
    try {
        readback->slots.assign(size_t(depth), std::vector<uint8_t>(size_t(width) * size_t(height) * 4));
    } catch (const std::bad_alloc&) {
        delete readback;
        return nullptr;
    }
    return readback;
}

void destroyFrameReadback(FrameReadback* readback) { delete readback; }

void queueFrameRead(FrameReadback* readback) {
    if (readback->queued == readback->depth) return;
    const int32_t slot = (readback->first + readback->queued) % readback->depth;
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, readback->width, readback->height, bgra, GL_UNSIGNED_BYTE, readback->slots[size_t(slot)].data());
    ++readback->queued;
}

int32_t framesQueued(const FrameReadback* readback) { return readback->queued; }

const uint8_t* oldestFrame(FrameReadback* readback) {
    if (readback->queued == 0) return nullptr;
    return readback->slots[size_t(readback->first)].data();
}

void releaseOldestFrame(FrameReadback* readback) {
    if (readback->queued == 0) return;
    readback->first = (readback->first + 1) % readback->depth;
    --readback->queued;
}

}  // namespace platform
