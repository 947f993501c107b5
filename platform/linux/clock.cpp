// A 10 MHz counter over the monotonic clock: the same 100 ns unit as the Windows
// performance counter, so a 32-bit difference of counts spans the same 429 s.
#include "platform/clock.h"

#include <time.h>

#include <cstdlib>

namespace platform {
namespace {

// Tests let the show run its 94 seconds faster: MORROWFADE_TEST_CLOCK_RATE=20
// makes the counter advance twenty times as fast as real time. Sleeping is not
// affected.
int64_t clockRate() {
    static const int64_t rate = [] {
        const char* text = std::getenv("MORROWFADE_TEST_CLOCK_RATE");
        const long value = text ? std::strtol(text, nullptr, 10) : 1;
        return value >= 1 && value <= 1000 ? int64_t(value) : int64_t(1);
    }();
    return rate;
}

}  // namespace

int64_t performanceFrequency() { return 10'000'000; }

int64_t performanceCounter() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (int64_t(now.tv_sec) * 10'000'000 + now.tv_nsec / 100) * clockRate();
}

void sleepMilliseconds(uint32_t milliseconds) {
    timespec wait{time_t(milliseconds / 1000), long(milliseconds % 1000) * 1'000'000L};
    while (nanosleep(&wait, &wait) != 0) {
    }
}

}  // namespace platform
