// The performance counter and the millisecond sleep on Win32:
// QueryPerformanceFrequency/QueryPerformanceCounter and Sleep.
#include "platform/clock.h"

#include <windows.h>

namespace platform {

int64_t performanceFrequency() {
    LARGE_INTEGER frequency{};
    // A system without a counter reports failure and leaves 0, which the frame
    // clock treats as "no counter".
    if (!QueryPerformanceFrequency(&frequency)) return 0;
    return frequency.QuadPart;
}

int64_t performanceCounter() {
    LARGE_INTEGER count{};
    QueryPerformanceCounter(&count);
    return count.QuadPart;
}

void sleepMilliseconds(uint32_t milliseconds) { Sleep(milliseconds); }

}  // namespace platform
