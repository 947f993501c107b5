// Tick processing: effects, envelopes and fade-out on the ticks after a row start.
#include "music/tick_effects.h"

namespace music {

// Placeholder until the replayer lands.
void processTickEffects(Song&) {}

}  // namespace music
