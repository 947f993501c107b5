// Row processing: what the replayer does at tick 0 of every row.
#pragma once

#include "music/song.h"

namespace music {

void processRow(Song& song);

}  // namespace music
