// The song's length measured the slow way, every tick through the whole
// replayer (effects and voice update): the reference the row-by-row measure
// must agree with exactly, for the tests and the fuzz target.
#pragma once

#include <cstdint>

#include "music/profile.h"
#include "music/song.h"
#include "music/song_length.h"

namespace song_length_reference {

music::SongLength measureTickByTick(const music::Song& song, int32_t mixRate, music::Profile profile,
                                    int64_t limitSeconds);

}  // namespace song_length_reference
