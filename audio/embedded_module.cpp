// The memory stream: over the embedded module resource, or over bytes a host
// holds, its record taken from the shell allocator.
#include "audio/embedded_module.h"

#include <cstring>

#include "platform/memory.h"
#include "platform/resources.h"

namespace music {

void* memoryFileOver(const uint8_t* bytes, int32_t size) {
    auto* file = static_cast<MemoryFile*>(platform::shellAlloc(sizeof(MemoryFile)));
    if (!file) return nullptr;
    file->size = bytes ? size : 0;
    file->position = 0;
    file->bytes = bytes;
    return file;
}

void* memoryFileOpen(const char*) {
    const platform::ResourceBytes module = platform::findResource(moduleResourceId);
    // A build without the module resource cannot serve anything: fail the open
    // rather than hand the loader an empty stream.
    if (!module.data) return nullptr;
    return memoryFileOver(module.data, static_cast<int32_t>(module.size));
}

int32_t memoryFileClose(void* handle) {
    platform::shellFree(handle);
    return 0;
}

int32_t memoryFileRead(void* buffer, int32_t count, void* handle) {
    auto* file = static_cast<MemoryFile*>(handle);
    const int64_t left = int64_t{file->size} - file->position;
    if (count <= 0 || left <= 0) return 0;
    if (count > left) count = static_cast<int32_t>(left);
    std::memcpy(buffer, file->bytes + file->position, static_cast<size_t>(count));
    file->position += count;
    return count;
}

void* memoryFileSeek(void* handle, int32_t offset, uint8_t mode) {
    auto* file = static_cast<MemoryFile*>(handle);
    int64_t position = file->position;
    switch (mode) {
        case seekFromStart: position = offset; break;
        case seekFromCurrent: position += offset; break;
        case seekFromEnd: position = int64_t{file->size} + offset; break;
        default: break;
    }
    // Clamped at both ends: a position before the start would make the next read
    // copy memory in front of the module.
    if (position > file->size) position = file->size;
    if (position < 0) position = 0;
    file->position = static_cast<int32_t>(position);
    return handle;
}

int32_t memoryFileTell(void* handle) { return static_cast<MemoryFile*>(handle)->position; }

}  // namespace music
