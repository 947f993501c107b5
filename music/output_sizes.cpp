// The sizes that follow from the output rate.
#include "music/output_sizes.h"

#include <cassert>

namespace music {

OutputSizes outputSizes(int32_t mixRate) {
    assert(mixRate >= 1000);
    OutputSizes sizes;
    sizes.mixRate = mixRate;
    sizes.secondsPerFrame = 1.0f / float(mixRate);
    sizes.blockFrames = (mixRate * 20 / 1000 + 3) & ~3;
    sizes.rampFrames = mixRate * 128 / 44100;
    sizes.rampFramesInverse = 1.0f / float(sizes.rampFrames);
    return sizes;
}

}  // namespace music
