// The WAV file format for the player's output: a canonical 44-byte header in
// front of 16-bit stereo PCM.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace music {

inline constexpr size_t wavHeaderBytes = 44;

// The bytes of a canonical 44-byte-header WAV file holding the PCM
// (interleaved left, right).
std::vector<uint8_t> wavFile(const std::vector<int16_t>& pcm, int32_t framesPerSecond);

// The same file in pieces, for output written as it is rendered: the header of
// `frames` stereo frames, then the samples, appended as little-endian bytes.
std::vector<uint8_t> wavHeader(uint32_t frames, int32_t framesPerSecond);
void appendWavData(std::vector<uint8_t>& out, const int16_t* pcm, size_t count);

}  // namespace music
