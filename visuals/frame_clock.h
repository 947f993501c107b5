// The show's stopwatch over the performance counter: seconds since the last
// restart, for advancing the show time frame by frame.
#pragma once

#include <cstdint>

namespace visuals {

struct FrameClock {
    // Where the counts come from: the system's performance counter, unless a
    // capture steps the show time by hand. Called with counterContext.
    using Counter = int64_t (*)(void* context);

    int64_t start = 0;            // counter value at the last restart
    float scaledFrequency = 0.0f; // counts per second / 256; 0 without a counter
    Counter counter;
    void* counterContext = nullptr;

    FrameClock();
    // Reads `source` (called with `context`), which counts `countsPerSecond`,
    // from now on; restart next.
    void useCounter(Counter source, void* context, int64_t countsPerSecond);
    void restart();
    double elapsedSeconds() const;

    // The frequency's bits 8 to 39 as a signed 32-bit number, as a float.
    static float scaleFrequency(int64_t countsPerSecond);
    // Seconds between two counter readings, from their low 32 bits only: a span
    // of 2^32 counts or more loses whole multiples of 2^32.
    static double secondsBetween(int64_t startCount, int64_t nowCount, float scaledFrequency);
};

}  // namespace visuals
