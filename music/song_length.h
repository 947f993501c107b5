// How long a module plays before it repeats itself: the song's length as
// trackers and players report it, measured by running its ticks unmixed.
#pragma once

#include <cstdint>

#include "music/profile.h"
#include "music/song.h"

namespace music {

struct SongLength {
    // Frames from the start to the moment a row already played would be played
    // again: the end of the order list or a jump back.
    int64_t frames = 0;
    // Where the repeat lands, in frames from the start: the song's loop runs
    // from here to `frames`.
    int64_t loopStartFrames = 0;
    // No repeat within the limit: `frames` is the limit.
    bool capped = false;
};

// Four hours: a module that plays that long without repeating a row gets
// this length.
inline constexpr int64_t songLengthLimitSeconds = 4 * 3600;

// Measured in the profile the song will be played in: the tracker's loops,
// jumps and delays change the length.
SongLength measureSongLength(const Song& song, int32_t mixRate, Profile profile = Profile::show,
                             int64_t limitSeconds = songLengthLimitSeconds);

}  // namespace music
