// The frame just drawn, read back from the GL context.
#include "app/frame_pixels.h"

#include <algorithm>

#include "platform/gl.h"

namespace app {

std::vector<uint8_t> readFrameRgb(int32_t width, int32_t height) {
    const size_t rowBytes = size_t(width) * 3;
    std::vector<uint8_t> bottomUp(rowBytes * size_t(height));
    glReadBuffer(GL_BACK);
    // Rows are packed without padding, so each one is exactly width × 3 bytes. Under the default
    // 4-byte alignment, a width of 1366 (4098 bytes a row) would overrun `bottomUp`.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    std::vector<uint8_t> topDown(bottomUp.size());
    // GL returns the bottom row first, so output row y is taken from source row height − 1 − y.
    for (int32_t y = 0; y < height; ++y) {
        std::copy_n(bottomUp.data() + size_t(height - 1 - y) * rowBytes, rowBytes, topDown.data() + size_t(y) * rowBytes);
    }
    return topDown;
}

}  // namespace app
