// Pitch arithmetic: periods from notes, frequencies from periods, 32.32 steps
// from frequencies.
#include "music/pitch.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace music {

int32_t linearNotePeriod(uint8_t realNote, int8_t finetune) {
    return 7680 - periodUnitsPerSemitone * realNote - finetune / 2;
}

namespace {

// Amiga periods, the way XM trackers map notes onto them: C-4 at finetune 0 is
// period 1712 (8363 Hz through 14317056 / period), each octave halves the period,
// and a finetune step is 1/128 semitone. One octave is tabulated in 1/128
// semitones, with six extra bits so the per-octave shift rounds well; C-0 is
// 16 x 1712.
constexpr int32_t amigaStepsPerOctave = 12 * 128;
constexpr int32_t amigaExtraBits = 6;

const std::array<uint32_t, amigaStepsPerOctave> amigaOctave = [] {
    std::array<uint32_t, amigaStepsPerOctave> table{};
    for (int32_t r = 0; r < amigaStepsPerOctave; ++r) {
        const double period = 16.0 * 1712.0 * std::exp2(-static_cast<double>(r) / amigaStepsPerOctave);
        table[r] = static_cast<uint32_t>(std::lround(period * (1 << amigaExtraBits)));
    }
    return table;
}();

}  // namespace

int32_t amigaNotePeriod(uint8_t realNote, int8_t finetune) {
    const int32_t steps = realNote * 128 + finetune;  // -128 .. 32767
    // Floor division, so a negative finetune on C-0 lands in the octave below.
    const int32_t octave = (steps + amigaStepsPerOctave) / amigaStepsPerOctave - 1;
    const int32_t r = steps - octave * amigaStepsPerOctave;
    const int32_t shift = octave + amigaExtraBits;  // >= 5
    const uint32_t period = (amigaOctave[r] + (1u << (shift - 1))) >> std::min(shift, 31);
    // The highest notes would round to period 0, which has no frequency.
    return std::max<int32_t>(static_cast<int32_t>(period), 1);
}

int64_t periodFrequency(int32_t period, int32_t periodDelta, bool linearTable) {
    if (linearTable) {
        const double exponent =
            (4608.0 - static_cast<double>(period) + static_cast<double>(periodDelta)) / 768.0;
        // 64 bits: the 8-bit wrap of a note can ask for pitches far above 2^31 Hz.
        const double f = 8363.0 * std::pow(2.0, exponent);
        return f < 1e18 ? static_cast<int64_t>(f) : static_cast<int64_t>(1e18);
    }
    const int64_t p = static_cast<int64_t>(period) + periodDelta;
    return p == 0 ? 0 : 14317056 / p;
}

int32_t transposePeriod(int32_t period, int32_t semitones, bool linearTable) {
    if (linearTable) return period - semitones * periodUnitsPerSemitone;
    return static_cast<int32_t>(std::lround(period * std::exp2(-semitones / 12.0)));
}

int32_t notePeriodAtOrBelow(int32_t period, int8_t finetune, bool linearTable) {
    if (linearTable) {
        const int32_t base = linearNotePeriod(0, finetune);
        const int32_t steps = (base - period) / periodUnitsPerSemitone;  // toward C-0
        return base - std::max(steps, 0) * periodUnitsPerSemitone;
    }
    if (period <= 0) return period;
    int32_t note = 0;
    while (note < 255 && amigaNotePeriod(static_cast<uint8_t>(note + 1), finetune) >= period) ++note;
    return amigaNotePeriod(static_cast<uint8_t>(note), finetune);
}

int64_t trackerPeriodFrequency(int32_t period, bool linearTable) {
    if (linearTable) return periodFrequency(period, 0, true);
    // C-4 at 8363 Hz on period 1712 exactly, as the tracker has it.
    return period <= 0 ? 0 : int64_t{8363 * 1712} / period;
}

VoiceStep voiceStep(int64_t frequency, int32_t rate) {
    const uint64_t f = static_cast<uint64_t>(std::max<int64_t>(frequency, 100));
    const uint64_t r = static_cast<uint64_t>(rate);
    return {static_cast<uint32_t>(f / r), static_cast<uint32_t>(((f % r) << 32) / r)};
}

}  // namespace music
