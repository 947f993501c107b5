// Ending the process at once, as ExitProcess does: no static destructors run
// under threads that may still be working, but the display gets its mode back.
#include "platform/process.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

void exitProcess(uint32_t exitCode) {
    SDL_Quit();
    std::fflush(nullptr);
    _exit(int(exitCode));
}

}  // namespace platform
