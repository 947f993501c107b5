// Writing the player's PCM as a WAV file, little-endian whatever the host.
#include "music/wav_file.h"

namespace music {
namespace {

// Writes the low `bytes` bytes of value, least significant first, so the output is the same on any
// host.
void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

}  // namespace

std::vector<uint8_t> wavHeader(uint32_t frames, int32_t framesPerSecond) {
    // Each stereo frame holds two 16-bit samples, so 4 bytes: 1000 frames make 4000 data bytes.
    const uint32_t dataBytes = frames * 4;
    std::vector<uint8_t> out;
    out.reserve(wavHeaderBytes);
    const auto tag = [&out](const char* four) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(four[k]));
    };
    tag("RIFF");
    // The RIFF size counts what follows this field: the 36 remaining header bytes plus the data,
    // e.g. 36 + 4000 = 4036.
    putLittleEndian(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 2, 2);  // channels
    putLittleEndian(out, uint32_t(framesPerSecond), 4);
    // Byte rate is frames per second times the 4-byte frame: 44100 gives 176400.
    putLittleEndian(out, uint32_t(framesPerSecond) * 4, 4);
    putLittleEndian(out, 4, 2);   // block alignment
    putLittleEndian(out, 16, 2);  // bits per sample
    tag("data");
    putLittleEndian(out, dataBytes, 4);
    return out;
}

void appendWavData(std::vector<uint8_t>& out, const int16_t* pcm, size_t count) {
    const size_t start = out.size();
    out.resize(start + count * 2);
    uint8_t* bytes = out.data() + start;
    for (size_t k = 0; k < count; ++k) {
        // Going through uint16_t keeps a negative sample's two's-complement bits, so -2 is written
        // as FE FF.
        bytes[2 * k] = uint8_t(uint16_t(pcm[k]));
        bytes[2 * k + 1] = uint8_t(uint16_t(pcm[k]) >> 8);
    }
}

std::vector<uint8_t> wavFile(const std::vector<int16_t>& pcm, int32_t framesPerSecond) {
    // The PCM is interleaved left, right, so the frame count is half the sample count.
    std::vector<uint8_t> out = wavHeader(uint32_t(pcm.size() / 2), framesPerSecond);
    appendWavData(out, pcm.data(), pcm.size());
    return out;
}

}  // namespace music
