// The show's stopwatch.
#include "visuals/frame_clock.h"

#include "platform/clock.h"

namespace visuals {

namespace {

// Ignores its context argument; it only matches the Counter signature, so the default clock and a
// hand-stepped one are read through the same call.
int64_t systemCounter(void*) { return platform::performanceCounter(); }

}  // namespace

FrameClock::FrameClock()
    : scaledFrequency(scaleFrequency(platform::performanceFrequency())), counter(systemCounter) {}

void FrameClock::useCounter(Counter source, void* context, int64_t countsPerSecond) {
    counter = source;
    counterContext = context;
    scaledFrequency = scaleFrequency(countsPerSecond);
}

// Reads whichever counter is current, so after useCounter a restart is needed before start and the
// new source agree.
void FrameClock::restart() { start = counter(counterContext); }

double FrameClock::elapsedSeconds() const {
    if (scaledFrequency == 0.0f) return 0.0;
    return secondsBetween(start, counter(counterContext), scaledFrequency);
}

// For example, 10,000,000 counts per second shifted right by 8 gives 39062. Anything below 256
// counts per second gives 0, which makes elapsedSeconds report 0.
float FrameClock::scaleFrequency(int64_t countsPerSecond) {
    return float(int32_t(uint32_t(uint64_t(countsPerSecond) >> 8)));
}

double FrameClock::secondsBetween(int64_t startCount, int64_t nowCount, float scaledFrequency) {
    if (scaledFrequency == 0.0f) return 0.0;
    // The 32-bit subtraction wraps: a start of 0xFFFFFFF0 and a reading of 0x10 give 32 ticks.
    const uint32_t ticks = uint32_t(uint64_t(nowCount)) - uint32_t(uint64_t(startCount));
    // Dividing by 256 again undoes the scaling of the frequency.
    return double(ticks) / double(scaledFrequency) * 0.00390625;
}

}  // namespace visuals
