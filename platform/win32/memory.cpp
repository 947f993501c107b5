// The shell's task allocator: SHGetMalloc's IMalloc, Alloc and Free. The
// interface is not released; the shell keeps one allocator for the process.
#include "platform/memory.h"

#include <windows.h>
#include <shlobj.h>

namespace platform {

namespace {

IMalloc* taskAllocator() {
    IMalloc* allocator = nullptr;
    if (FAILED(SHGetMalloc(&allocator))) return nullptr;
    return allocator;
}

}  // namespace

void* shellAlloc(std::size_t size) {
    IMalloc* allocator = taskAllocator();
    return allocator ? allocator->Alloc(size) : nullptr;
}

void shellFree(void* block) {
    IMalloc* allocator = taskAllocator();
    if (allocator) allocator->Free(block);
}

}  // namespace platform
