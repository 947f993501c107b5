// Renders a loaded Song to 16-bit stereo in memory through the player's own
// start of playback, feeder thread and ring, on the offline audio device.
#pragma once

#include <cstdint>
#include <vector>

#include "music/song.h"

namespace offlinerender {

// Called on the rendering thread about every 50 ms with the frames so far.
using Progress = void (*)(uint32_t framesDone, uint32_t framesWanted, void* context);

// The ring the show plays through lasts 2 s; a render uses one of up to this
// length, so the feeder's 5 ms rest between passes costs next to nothing. What
// is mixed does not depend on the ring's length, only on the block length,
// which stays.
inline constexpr int32_t renderRingMilliseconds = 20000;

// The first `frames` frames of the song at the player's mix rate, interleaved
// left, right. False when playback cannot start (the file callbacks must be
// installed, as for any start). The song plays from order position 0.
bool renderSong(music::Song* song, uint32_t frames, std::vector<int16_t>& pcm,
                Progress progress = nullptr, void* context = nullptr,
                int32_t ringMilliseconds = renderRingMilliseconds);

}  // namespace offlinerender
