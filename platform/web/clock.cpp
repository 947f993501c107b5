// The performance counter on the page's high-resolution time, counted in
// 100 ns units as on the other systems; the sleep that a page cannot do.
#include "platform/clock.h"

#include <emscripten.h>

#include <cmath>

namespace platform {

int64_t performanceFrequency() { return 10'000'000; }

int64_t performanceCounter() { return int64_t(std::llround(emscripten_get_now() * 10'000.0)); }

// The page has one thread, which also runs the audio callback and the page's
// events: blocking it would only delay them. A frame yields by returning to
// the browser instead.
void sleepMilliseconds(uint32_t) {}

}  // namespace platform
