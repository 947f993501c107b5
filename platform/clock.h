// The performance counter and the millisecond sleep.
#pragma once

#include <cstdint>

namespace platform {

// Counts per second of performanceCounter(); never 0 where a counter exists.
int64_t performanceFrequency();
int64_t performanceCounter();

void sleepMilliseconds(uint32_t milliseconds);

}  // namespace platform
