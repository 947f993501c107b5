// Writing the player's PCM as a WAV file, little-endian whatever the host.
#include "music/wav_file.h"

namespace music {
namespace {

void putLittleEndian(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int k = 0; k < bytes; ++k) out.push_back(uint8_t(value >> (8 * k)));
}

}  // namespace

std::vector<uint8_t> wavFile(const std::vector<int16_t>& pcm, int32_t framesPerSecond) {
    const uint32_t dataBytes = uint32_t(pcm.size() * 2);
    std::vector<uint8_t> out;
    out.reserve(44 + dataBytes);
    const auto tag = [&out](const char* four) {
        for (int k = 0; k < 4; ++k) out.push_back(uint8_t(four[k]));
    };
    tag("RIFF");
    putLittleEndian(out, 36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    putLittleEndian(out, 16, 4);
    putLittleEndian(out, 1, 2);  // PCM
    putLittleEndian(out, 2, 2);  // channels
    putLittleEndian(out, uint32_t(framesPerSecond), 4);
    putLittleEndian(out, uint32_t(framesPerSecond) * 4, 4);
    putLittleEndian(out, 4, 2);   // block alignment
    putLittleEndian(out, 16, 2);  // bits per sample
    tag("data");
    putLittleEndian(out, dataBytes, 4);
    for (int16_t value : pcm) putLittleEndian(out, uint16_t(value), 2);
    return out;
}

}  // namespace music
