// Writing a picture as a PNG file: how frame snapshots leave the program.
#pragma once

#include <cstdint>

namespace platform {

// Writes 8-bit RGB pixels, rows top to bottom, width * 3 bytes each. The same
// pixels always give the same bytes. False when the file cannot be written.
bool writePngFile(const char* path, int32_t width, int32_t height, const uint8_t* rgbRows);

}  // namespace platform
