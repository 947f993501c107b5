// Waveform tables of the tracker's oscillators, computed once.
#include "music/waveforms.h"

#include <array>
#include <cmath>

namespace music {

namespace {

constexpr double pi = 3.14159265358979323846;

// Half a sine in 32 steps, 0..255, cut toward zero: the table trackers share.
const std::array<uint8_t, 32> halfSine = [] {
    std::array<uint8_t, 32> table{};
    for (int i = 0; i < 32; ++i) table[i] = static_cast<uint8_t>(255.0 * std::sin(pi * i / 32.0));
    return table;
}();

// A whole sine in 256 steps, -64..64, rounded, and negated: the auto-vibrato
// first lowers the period.
const std::array<int8_t, 256> autoVibratoSineTable = [] {
    std::array<int8_t, 256> table{};
    for (int i = 0; i < 256; ++i)
        table[i] = static_cast<int8_t>(-std::lround(64.0 * std::sin(2.0 * pi * i / 256.0)));
    return table;
}();

}  // namespace

int32_t oscillatorMagnitude(uint8_t waveform, uint8_t position, uint8_t rampPosition) {
    const int32_t step = (position >> 2) & 31;
    switch (waveform & 3) {
        case waveSine:
            return halfSine[step];
        case waveRampDown: {
            const int32_t ramp = step << 3;
            return static_cast<int8_t>(rampPosition) < 0 ? 255 - ramp : ramp;
        }
        default:
            return 255;
    }
}

int32_t autoVibratoWave(uint8_t type, uint8_t position) {
    switch (type) {
        case autoVibratoSquare:
            return position > 127 ? 64 : -64;
        case autoVibratoRampUp:
            return (((position >> 1) + 64) & 127) - 64;
        case autoVibratoRampDown:
            return (((0 - (position >> 1)) + 64) & 127) - 64;
        default:
            return autoVibratoSineTable[position];
    }
}

}  // namespace music
