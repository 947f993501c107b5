// Frame read-back through pixel buffer objects: glReadPixels into a buffer
// returns at once and the copy runs while the next frame is drawn. Blue-green-
// red-unused is the renderer's own layout, so the copy needs no conversion.
// Where the context has no buffer objects, plain reads into memory stand in.
#include "platform/frame_readback.h"

#include <SDL.h>

#include <new>
#include <vector>

#include "platform/gl.h"

namespace platform {
namespace {

// GL 1.5 and 2.1 names, not in every gl.h.
constexpr GLenum pixelPackBuffer = 0x88EB;
constexpr GLenum streamRead = 0x88E1;
constexpr GLenum readOnly = 0x88B8;
constexpr GLenum bgra = 0x80E1;

using GenBuffers = void (*)(GLsizei, GLuint*);
using DeleteBuffers = void (*)(GLsizei, const GLuint*);
using BindBuffer = void (*)(GLenum, GLuint);
using BufferData = void (*)(GLenum, ptrdiff_t, const void*, GLenum);
using MapBuffer = void* (*)(GLenum, GLenum);
using UnmapBuffer = GLboolean (*)(GLenum);

}  // namespace

// A ring of `depth` slots in which frames wait to be read. The queued frames sit in slots `first`
// to `first + queued - 1`, counted modulo `depth`. `mapped` is true only between oldestFrame and
// releaseOldestFrame on the buffer path; meanwhile the oldest slot's buffer stays bound.
struct FrameReadback {
    int32_t width = 0;
    int32_t height = 0;
    size_t frameBytes = 0;
    int32_t depth = 0;
    int32_t first = 0;   // slot of the oldest queued frame
    int32_t queued = 0;
    bool mapped = false;
    // With buffer objects:
    GenBuffers genBuffers = nullptr;
    DeleteBuffers deleteBuffers = nullptr;
    BindBuffer bindBuffer = nullptr;
    BufferData bufferData = nullptr;
    MapBuffer mapBuffer = nullptr;
    UnmapBuffer unmapBuffer = nullptr;
    std::vector<GLuint> buffers;
    // Without them:
    std::vector<std::vector<uint8_t>> memory;

    bool usesBuffers() const { return !buffers.empty(); }
};

FrameReadback* createFrameReadback(int32_t width, int32_t height, int32_t depth) {
    auto* readback = new (std::nothrow) FrameReadback;
    if (readback == nullptr) return nullptr;
    readback->width = width;
    readback->height = height;
    // Four bytes per pixel, with the product taken in size_t so it cannot overflow int. For
    // example, 1920 × 1080 gives 8,294,400 bytes for each slot.
    readback->frameBytes = size_t(width) * size_t(height) * 4;
    readback->depth = depth;
    readback->genBuffers = reinterpret_cast<GenBuffers>(SDL_GL_GetProcAddress("glGenBuffers"));
    readback->deleteBuffers = reinterpret_cast<DeleteBuffers>(SDL_GL_GetProcAddress("glDeleteBuffers"));
    readback->bindBuffer = reinterpret_cast<BindBuffer>(SDL_GL_GetProcAddress("glBindBuffer"));
    readback->bufferData = reinterpret_cast<BufferData>(SDL_GL_GetProcAddress("glBufferData"));
    readback->mapBuffer = reinterpret_cast<MapBuffer>(SDL_GL_GetProcAddress("glMapBuffer"));
    readback->unmapBuffer = reinterpret_cast<UnmapBuffer>(SDL_GL_GetProcAddress("glUnmapBuffer"));
    // The buffer path needs all six entry points. If any one is missing, every slot lives in
    // ordinary memory instead.
    const bool haveBuffers = readback->genBuffers && readback->deleteBuffers && readback->bindBuffer &&
                             readback->bufferData && readback->mapBuffer && readback->unmapBuffer;
    if (haveBuffers) {
        readback->buffers.resize(size_t(depth));
        readback->genBuffers(depth, readback->buffers.data());
        for (GLuint buffer : readback->buffers) {
            readback->bindBuffer(pixelPackBuffer, buffer);
            // A null data pointer reserves the storage without filling it; the frames are written
            // into it later by glReadPixels.
            readback->bufferData(pixelPackBuffer, ptrdiff_t(readback->frameBytes), nullptr, streamRead);
        }
        // Unbinding matters here: while a pack buffer is bound, any other glReadPixels call would
        // treat its pointer as an offset into that buffer.
        readback->bindBuffer(pixelPackBuffer, 0);
    } else {
        try {
            // Only this path reports an allocation failure. It frees the half-built object and
            // returns null.
            readback->memory.assign(size_t(depth), std::vector<uint8_t>(readback->frameBytes));
        } catch (const std::bad_alloc&) {
            delete readback;
            return nullptr;
        }
    }
    return readback;
}

void destroyFrameReadback(FrameReadback* readback) {
    if (readback == nullptr) return;
    if (readback->usesBuffers()) {
        // A mapped buffer is unmapped before it is deleted. The ring advance that comes with this
        // no longer matters at that point.
        if (readback->mapped) releaseOldestFrame(readback);
        readback->deleteBuffers(GLsizei(readback->buffers.size()), readback->buffers.data());
    }
    delete readback;
}

void queueFrameRead(FrameReadback* readback) {
    // The next free slot follows the queued ones. For example, with depth 3, first 2 and queued 2,
    // the slot is (2 + 2) % 3 = 1. Callers keep `queued` below `depth`; otherwise the oldest
    // unread frame is overwritten.
    const int32_t slot = (readback->first + readback->queued) % readback->depth;
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    if (readback->usesBuffers()) {
        readback->bindBuffer(pixelPackBuffer, readback->buffers[size_t(slot)]);
        // With a buffer bound, the null pointer means offset 0 into that buffer. The call returns
        // without waiting for the copy.
        glReadPixels(0, 0, readback->width, readback->height, bgra, GL_UNSIGNED_BYTE, nullptr);
        readback->bindBuffer(pixelPackBuffer, 0);
    } else {
        glReadPixels(0, 0, readback->width, readback->height, bgra, GL_UNSIGNED_BYTE,
                     readback->memory[size_t(slot)].data());
    }
    ++readback->queued;
}

int32_t framesQueued(const FrameReadback* readback) { return readback->queued; }

const uint8_t* oldestFrame(FrameReadback* readback) {
    // The pointer stays valid until a later queueFrameRead reuses this slot.
    if (!readback->usesBuffers()) return readback->memory[size_t(readback->first)].data();
    readback->bindBuffer(pixelPackBuffer, readback->buffers[size_t(readback->first)]);
    readback->mapped = true;
    // Mapping waits until this buffer's copy has finished. The buffer is left bound because
    // glUnmapBuffer acts on whatever is bound to the target.
    return static_cast<const uint8_t*>(readback->mapBuffer(pixelPackBuffer, readOnly));
}

void releaseOldestFrame(FrameReadback* readback) {
    if (readback->usesBuffers() && readback->mapped) {
        readback->unmapBuffer(pixelPackBuffer);
        readback->bindBuffer(pixelPackBuffer, 0);
        readback->mapped = false;
    }
    // Call this only when framesQueued is above zero. It frees the oldest slot for reuse, for
    // example moving first from 2 to 0 when depth is 3.
    readback->first = (readback->first + 1) % readback->depth;
    --readback->queued;
}

}  // namespace platform
