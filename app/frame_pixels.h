// The frame just drawn, read back from the GL context as plain pixels.
#pragma once

#include <cstdint>
#include <vector>

namespace app {

// The back buffer's lower-left width x height pixels: RGB rows top to bottom.
std::vector<uint8_t> readFrameRgb(int32_t width, int32_t height);

}  // namespace app
