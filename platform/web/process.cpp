// Ending the program in a page: the runtime stops, and the page says so and how
// to start again, since a page cannot close itself.
#include "platform/process.h"

#include <emscripten.h>

#include <cstdio>

namespace platform {

void exitProcess(uint32_t exitCode) {
    std::fflush(nullptr);
    emscripten_force_exit(int(exitCode));
    __builtin_unreachable();
}

}  // namespace platform
