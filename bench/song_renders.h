// One module played by the three players side by side: ours in a profile,
// libopenmpt and libxmp, whole or with one channel alone, and the length of
// the song each reports.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/profile.h"

namespace agreement {

enum Side : int { ours = 0, openmpt = 1, xmp = 2 };
inline constexpr int sideCount = 3;
inline constexpr const char* sideNames[sideCount] = {"ours", "openmpt", "xmp"};

struct SongFacts {
    double seconds[sideCount] = {};  // ours from measureSongLength, the peers' own
    int32_t channelCount = 0;
};

// False, with the reason, when a player refuses the module.
bool songFacts(const std::vector<uint8_t>& module, music::Profile profile, SongFacts& facts, std::string& error);

// The first `frames` frames of each player (16-bit stereo, 44100 Hz, linear
// interpolation; the song repeats past its end). With soloChannel >= 0 the
// other channels are silenced but still act: the peers mute them; in our
// Song their cells keep the effect and volume columns but lose notes and
// instrument numbers, so their voices never start.
bool renderSides(const std::vector<uint8_t>& module, music::Profile profile, uint32_t frames,
                 int32_t soloChannel, std::vector<int16_t> (&pcm)[sideCount], std::string& error);

}  // namespace agreement
