// Module sources for the tools and tests: FileCallbacks over files on disk and
// over bytes held in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "music/song.h"

namespace moduleio {

// Installs callbacks that open the loader's name as a file path (stdio).
void installDiskFileCallbacks();

// Installs callbacks that serve these bytes whatever name is opened. The bytes
// must stay alive and unchanged while a load reads them.
void installBufferFileCallbacks(const std::vector<uint8_t>& bytes);

// Installs the buffer callbacks and loads the module from them.
music::Song* loadSongFromBytes(const std::vector<uint8_t>& bytes,
                               music::SampleLoader sampleLoader = nullptr);

}  // namespace moduleio
