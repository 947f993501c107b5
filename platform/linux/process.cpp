// Ending the process at once, as ExitProcess does: no static destructors run
// under threads that may still be working, but the display gets its mode back.
#include "platform/process.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#include "platform/linux/termination.h"

namespace platform {

void exitProcess(uint32_t exitCode) {
    // After a termination signal the caller has ended its work cleanly; the process
    // still ends as the signal says, for the shell's sake.
    if (termination::requested()) termination::endNow();
    SDL_Quit();
    std::fflush(nullptr);
    _exit(int(exitCode));
}

void catchEndRequests() { termination::install(); }

int endRequest() { return termination::signalNumber(); }

}  // namespace platform
