// The show's random generator.
#include "visuals/random.h"

namespace visuals {

double RandomGenerator::nextRandom() {
    randomSeed = int32_t((uint32_t(randomSeed) * 15625u + 1u) & 0x7FFFu);
    // 32678, not 32768: the show's look (a few streak ends just past the right
    // and top edges) comes from this divisor.
    return randomSeed / 32678.0;
}

}  // namespace visuals
