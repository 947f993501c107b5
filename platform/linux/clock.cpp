// A 10 MHz counter over the monotonic clock: the same 100 ns unit as the Windows
// performance counter, so a 32-bit difference of counts spans the same 429 s.
#include "platform/clock.h"

#include <time.h>

namespace platform {

int64_t performanceFrequency() { return 10'000'000; }

int64_t performanceCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return int64_t(now.tv_sec) * 10'000'000 + now.tv_nsec / 100;
}

void sleepMilliseconds(uint32_t milliseconds) {
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

}  // namespace platform
