// The two measures that set one render of a song beside another: loudness (50 ms
// RMS envelopes of the mono mix) and bands (log energies in 24 log-spaced
// bands, which hear pitch), each a correlation over the whole song or a stretch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace agreement {

inline constexpr int32_t sampleRate = 44100;
inline constexpr uint32_t frameFrames = 2205;  // 50 ms, the step of both measures
inline constexpr int32_t bandCount = 24;       // log-spaced from 50 Hz to 16 kHz
inline constexpr uint32_t windowFrames = 4096; // the Hann window of the band energies

// One render reduced to what the measures compare, frame by 50 ms frame.
struct Measured {
    std::vector<double> loudness;  // RMS of the mono mix, in 16-bit units
    std::vector<double> bands;     // frameCount() x bandCount log10 energies
    size_t frameCount() const { return loudness.size(); }
};

// Interleaved 16-bit stereo at 44100 Hz.
Measured measure(const std::vector<int16_t>& pcm);

// Pearson's correlation; 0 when either side is constant.
double correlation(const double* a, const double* b, size_t n);

// The measures over frames [first, first + count) of both renders (clipped
// to the shorter); the defaults take the whole song.
double loudnessAgreement(const Measured& a, const Measured& b, size_t first = 0, size_t count = SIZE_MAX);
double bandAgreement(const Measured& a, const Measured& b, size_t first = 0, size_t count = SIZE_MAX);

// How much the loudness varies over the whole render: its standard deviation
// over its mean, 0 for silence.
double loudnessVariation(const Measured& m);

// The level of frames [first, first + count) in dB below full scale; -120 for silence.
double levelDb(const Measured& m, size_t first, size_t count);

}  // namespace agreement
