// Ending the process with ExitProcess: every thread ends with it, and a
// temporary display-mode change goes back to the system.
#include "platform/process.h"

#include <windows.h>

namespace platform {

void exitProcess(uint32_t exitCode) {
    ExitProcess(exitCode);
}

}  // namespace platform
