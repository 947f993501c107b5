// Ending the process: at once, whatever other threads are doing.
#pragma once

#include <cstdint>

namespace platform {

// Ends the process with the exit code; other threads end with it. The display
// is left as the system leaves it for an ending process.
[[noreturn]] void exitProcess(uint32_t exitCode);

// From now on a request from outside to end (Ctrl-C, the session or the
// terminal going, a reader of ours gone) is noted instead of ending the
// process at once, so that an unfinished output can be taken away first;
// exitProcess then ends the process as the request would have.
void catchEndRequests();

// The request's signal number (2 for Ctrl-C) once one came, else 0.
int endRequest();

}  // namespace platform
