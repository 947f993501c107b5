// Without a shell the C heap serves; it makes the same promise: no zero fill,
// null on failure.
#include "platform/memory.h"

#include <cstdlib>

namespace platform {

void* shellAlloc(std::size_t size) { return std::malloc(size); }
void shellFree(void* block) { std::free(block); }

}  // namespace platform
