// The shell's task allocator, used for the Renderer, the visual scratch buffers
// and the memory file record. Blocks are not zero-filled; null when out of memory.
#pragma once

#include <cstddef>

namespace platform {

void* shellAlloc(std::size_t size);
void shellFree(void* block);

}  // namespace platform
