// The capture's clock.
#include "app/frame_steps.h"

#include "visuals/timeline.h"

namespace app {
namespace {

// 2^16 counts a frame: the clock's quotient of counts and frequency then gives
// exactly the double nearest to 1 / frames per second, frame after frame.
constexpr int64_t countsPerFrame = int64_t(1) << 16;
int64_t steppedCounter(void* steps) { return static_cast<FrameSteps*>(steps)->frame * countsPerFrame; }

}  // namespace

void FrameSteps::drive(visuals::Show& show, int32_t framesPerSecond) {
    show.clock.useCounter(steppedCounter, this, countsPerFrame * framesPerSecond);
    frame = 0;
    show.clock.restart();
    show.showTime = 0.0f;
}

void FrameSteps::skipTo(visuals::Show& show, int64_t target) {
    for (int64_t k = 0; k <= target; ++k) {
        frame = k;
        show.advanceShowTime();
        if (k < target) {
            for (int r = 0; r < visuals::randomsPerFrame; ++r) show.random.nextRandom();
        }
    }
}

}  // namespace app
