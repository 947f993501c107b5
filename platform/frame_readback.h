// Reading finished frames back from the GL context a frame or two late, so that
// the renderer never waits for a copy it has just asked for.
#pragma once

#include <cstdint>

namespace platform {

struct FrameReadback;

// For frames of the size, with up to `depth` copies under way at once. Needs
// the GL context current on this thread. Null when there is no memory.
FrameReadback* createFrameReadback(int32_t width, int32_t height, int32_t depth);
void destroyFrameReadback(FrameReadback* readback);

// Starts copying the frame just drawn (in the back buffer). The caller takes
// the oldest frame out first when `depth` copies are already under way.
void queueFrameRead(FrameReadback* readback);
int32_t framesQueued(const FrameReadback* readback);

// The oldest queued frame, waiting for its copy to finish: rows bottom to top,
// 4 bytes a pixel in the order blue, green, red, unused, no padding. Valid until
// releaseOldestFrame, which must come before the next queueFrameRead.
const uint8_t* oldestFrame(FrameReadback* readback);
void releaseOldestFrame(FrameReadback* readback);

}  // namespace platform
