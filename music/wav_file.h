// The WAV file format for the player's output: a canonical 44-byte header in
// front of 16-bit stereo PCM.
#pragma once

#include <cstdint>
#include <vector>

namespace music {

// The bytes of a canonical 44-byte-header WAV file holding the PCM
// (interleaved left, right).
std::vector<uint8_t> wavFile(const std::vector<int16_t>& pcm, int32_t framesPerSecond);

}  // namespace music
