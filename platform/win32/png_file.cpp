// PNG files are how frame snapshots leave the program, and snapshots are made
// by the Linux build (no display is needed there); the Windows executable has
// no PNG writer and says so by failing.
#include "platform/png_file.h"

namespace platform {

bool writePngFile(const char*, int32_t, int32_t, const uint8_t*) { return false; }

}  // namespace platform
