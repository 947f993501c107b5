// Data the executable carries inside itself (the module, the picture), by
// resource id. On Windows these are RCDATA resources; elsewhere the build links
// the bytes in.
#pragma once

#include <cstdint>

namespace platform {

struct ResourceBytes {
    const uint8_t* data = nullptr;  // null when the executable has no such resource
    uint32_t size = 0;
};

// The bytes stay mapped, read-only, for the life of the process.
ResourceBytes findResource(int id);

}  // namespace platform
