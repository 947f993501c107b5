// Tick processing: what the replayer does on every tick of a row but the first.
#pragma once

#include "music/song.h"

namespace music {

void processTickEffects(Song& song);

}  // namespace music
