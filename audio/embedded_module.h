// The module the executable carries, as the loader reads it: a memory stream
// over the embedded resource, and over any bytes a host holds in memory.
#pragma once

#include <cstdint>

#include "music/module_source.h"

namespace music {

// The embedded module's stream. The bytes stay mapped for the life of the process.
struct MemoryFile {
    int32_t size;
    int32_t position;
    const uint8_t* bytes;
};

// The resource id the embedded module is carried under.
inline constexpr int moduleResourceId = 105;

// Callbacks over the embedded module; the name is ignored.
void* memoryFileOpen(const char* name);
int32_t memoryFileClose(void* handle);
int32_t memoryFileRead(void* buffer, int32_t count, void* handle);
void* memoryFileSeek(void* handle, int32_t offset, uint8_t mode);
int32_t memoryFileTell(void* handle);

// A MemoryFile over any bytes, closed with memoryFileClose; for hosts that serve
// a module they hold in memory (tools, tests).
void* memoryFileOver(const uint8_t* bytes, int32_t size);

// The five over the embedded module: what the show loads its music from.
inline constexpr FileCallbacks embeddedModuleCallbacks{memoryFileOpen, memoryFileClose,
                                                       memoryFileRead, memoryFileSeek,
                                                       memoryFileTell};

}  // namespace music
