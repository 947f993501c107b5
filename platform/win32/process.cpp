// Ending the process with ExitProcess: every thread ends with it, and a
// temporary display-mode change goes back to the system.
#include "platform/process.h"

#include <windows.h>

#include <atomic>

namespace platform {
namespace {

// The console's Ctrl-C or Ctrl-Break, noted as the signal a POSIX shell
// would report for it.
std::atomic<int> endRequestNumber{0};

BOOL WINAPI onConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    endRequestNumber.store(2);
    return TRUE;
}

}  // namespace

void exitProcess(uint32_t exitCode) {
    ExitProcess(exitCode);
}

void catchEndRequests() { SetConsoleCtrlHandler(onConsoleControl, TRUE); }

int endRequest() { return endRequestNumber.load(); }

}  // namespace platform
