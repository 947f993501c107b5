// A libjpeg source manager that reads a JPEG already in memory, in place, and
// ends truncated data with a warning and a made-up end-of-image marker.
#pragma once

#include <cstddef>
#include <cstdio>

// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace visuals {

// The record lives in the decompressor's permanent pool and goes with it; a
// decompressor that already has a source record gets it reused.
void useMemorySource(j_decompress_ptr decompressor, const unsigned char* data, std::size_t sizeBytes);

// Libjpeg's code for "Premature end of JPEG file" (JWRN_JPEG_EOF).
inline constexpr int jpegWarningEndOfFile = 120;

}  // namespace visuals
