// Which pattern commands the show profile acts on: the subset the show's tune
// was written with. The tracker profile acts on all of them.
#pragma once

#include <cstdint>

namespace music {

// Whether the show profile does anything with an effect-column command (the
// effect number and its parameter, which picks E's and X's sub-command).
bool showActsOnEffect(uint8_t effect, uint8_t param);

// Whether the show profile does anything with a non-zero volume-column byte.
bool showActsOnVolumeColumn(uint8_t volume);

}  // namespace music
