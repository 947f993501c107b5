// Decoding the background JPEG from memory into bottom-up RGB rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace visuals {

struct DecodedPicture {
    uint8_t* pixels = nullptr;  // from shellAlloc; the caller gives it back with shellFree
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t components = 0;
};

// Decodes with libjpeg's defaults (a colour JPEG comes out as 8-bit RGB). The
// first scanline, the top of the picture, lands in the last row. A picture
// whose size or component count differs from the ones required is refused
// before any scanline is read: false, with its real size in `out` and no
// pixels. Truncated data end early with a warning and decode what is there; a
// fatal error leaves it to libjpeg's standard error manager, which ends the
// process with status 1.
bool decodePictureBottomUp(const uint8_t* data, std::size_t sizeBytes, uint32_t requiredWidth,
                           uint32_t requiredHeight, uint32_t requiredComponents, DecodedPicture& out);

}  // namespace visuals
