// The C heap stands in for the shell's task allocator: the same promise, no zero
// fill and null on failure.
#include "platform/memory.h"

#include <cstdlib>

namespace platform {

void* shellAlloc(std::size_t size) { return std::malloc(size); }
void shellFree(void* block) { std::free(block); }

}  // namespace platform
