// Ending the process: at once, whatever other threads are doing.
#pragma once

#include <cstdint>

namespace platform {

// Ends the process with the exit code; other threads end with it. The display
// is left as the system leaves it for an ending process.
[[noreturn]] void exitProcess(uint32_t exitCode);

}  // namespace platform
