// Module sources for the tools and tests: FileCallbacks over files on disk and
// over bytes held in memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "music/module_source.h"
#include "music/song.h"
#include "music/xm_loader.h"

namespace moduleio {

// Callbacks that open the loader's name as a file path (stdio).
music::FileCallbacks diskFileCallbacks();

// Loads the module from bytes in memory; the error, when given, says why not.
std::unique_ptr<music::Song> loadSongFromBytes(const std::vector<uint8_t>& bytes,
                                               music::SampleLoader sampleLoader = nullptr,
                                               music::LoadError* error = nullptr);

}  // namespace moduleio
