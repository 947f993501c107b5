// Module sources for the tools and tests: FileCallbacks over files on disk and
// over bytes held in memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "music/module_source.h"
#include "music/song.h"
#include "music/xm_loader.h"

namespace moduleio {

// Opens a module file for reading as a stream: only a regular file of 1 to
// music::maxModuleBytes bytes. A device, a pipe or a directory is refused
// before anything is read from it, and a pipe nobody writes to never holds up
// the open. Null with the reason ("is a directory", "empty file") otherwise.
std::FILE* openModuleInput(const char* path, std::string& why);

// Callbacks that open the loader's name as a file path, as openModuleInput
// does (the reason is then lost: the loader says it cannot open the module).
music::FileCallbacks diskFileCallbacks();

// Loads the module from a file on disk, read as the loader asks for it: a
// file that is no module costs no more than its first bytes. The error, when
// given, says why not, the file's own refusal included.
std::unique_ptr<music::Song> loadSongFromFile(const char* path, music::SampleLoader sampleLoader = nullptr,
                                              music::LoadError* error = nullptr);

// Loads the module from bytes in memory; the error, when given, says why not.
std::unique_ptr<music::Song> loadSongFromBytes(const std::vector<uint8_t>& bytes,
                                               music::SampleLoader sampleLoader = nullptr,
                                               music::LoadError* error = nullptr);

}  // namespace moduleio
