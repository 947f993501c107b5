// The loudness and band measures. The band energies come from FFTW: a 4096-point
// transform of the Hann-windowed mono mix centred on each 50 ms frame.
#include "bench/agreement_measures.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace agreement {
namespace {

std::vector<double> monoMix(const std::vector<int16_t>& pcm) {
    std::vector<double> mono(pcm.size() / 2);
    // Frame k averages samples 2k and 2k+1 (left and right). With an odd sample count, size / 2
    // drops the last lone sample.
    for (size_t k = 0; k < mono.size(); ++k) mono[k] = 0.5 * (double(pcm[2 * k]) + double(pcm[2 * k + 1]));
    return mono;
}

// The transform's bins that fall in each band: [first, end) per band. A band
// narrower than a bin (the lowest ones) keeps the bin nearest its middle, so
// that every band hears something.
struct BandBins {
    size_t first[bandCount];
    size_t end[bandCount];
};

// bins are 44100 / 4096 ≈ 10.77 Hz wide and each band is about 1.27 times the one below. For band
// 0, lo = 50 Hz and hi ≈ 63.6 Hz give ceil(4.64) = 5 and ceil(5.90) = 6, so it takes the single
// bin [5, 6).
BandBins bandBins() {
    constexpr double lowestHz = 50.0, highestHz = 16000.0;
    constexpr double binHz = double(sampleRate) / windowFrames;
    BandBins bins{};
    for (int32_t b = 0; b < bandCount; ++b) {
        const double lo = lowestHz * std::pow(highestHz / lowestHz, double(b) / bandCount);
        const double hi = lowestHz * std::pow(highestHz / lowestHz, double(b + 1) / bandCount);
        bins.first[b] = size_t(std::ceil(lo / binHz));
        bins.end[b] = size_t(std::ceil(hi / binHz));
        if (bins.end[b] <= bins.first[b]) {
            bins.first[b] = size_t(std::lround(std::sqrt(lo * hi) / binHz));
            bins.end[b] = bins.first[b] + 1;
        }
    }
    return bins;
}

size_t clippedCount(const Measured& a, const Measured& b, size_t first, size_t count) {
    const size_t frames = std::min(a.frameCount(), b.frameCount());
    // For example, with 100 and 90 frames, first = 80 and count = SIZE_MAX clip to 10, and first =
    // 95 gives 0.
    if (first >= frames) return 0;
    return std::min(count, frames - first);
}

}  // namespace

Measured measure(const std::vector<int16_t>& pcm) {
    const std::vector<double> mono = monoMix(pcm);
    // Only whole 50 ms frames are measured, so a trailing partial frame is left out. Ten seconds
    // of 441000 frames give 200 frames.
    const size_t frames = mono.size() / frameFrames;
    Measured m;
    m.loudness.resize(frames);
    m.bands.resize(frames * bandCount);
    for (size_t f = 0; f < frames; ++f) {
        double sum = 0;
        for (size_t k = f * frameFrames; k < (f + 1) * frameFrames; ++k) sum += mono[k] * mono[k];
        m.loudness[f] = std::sqrt(sum / frameFrames);
    }

    double* in = fftw_alloc_real(windowFrames);
    // A real-input transform of 4096 points yields 4096 / 2 + 1 = 2049 complex bins.
    fftw_complex* out = fftw_alloc_complex(windowFrames / 2 + 1);
    // FFTW_ESTIMATE picks a plan without trial runs, so in need not be filled before planning.
    const fftw_plan plan = fftw_plan_dft_r2c_1d(int(windowFrames), in, out, FFTW_ESTIMATE);
    std::vector<double> hann(windowFrames);
    for (uint32_t k = 0; k < windowFrames; ++k)
        hann[k] = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * k / (windowFrames - 1));
    const BandBins bins = bandBins();
    // Silence would be minus infinity: a floor far below any note's energy
    // keeps silent frames equal to one another.
    constexpr double floorEnergy = 1e2;
    for (size_t f = 0; f < frames; ++f) {
        const int64_t centre = int64_t(f * frameFrames + frameFrames / 2);
        // The window is centred on the frame's middle. For f = 0, the centre is 1102 and start is
        // -946, so the first 946 inputs are zero padding, as is anything past the end.
        const int64_t start = centre - int64_t(windowFrames / 2);
        for (uint32_t k = 0; k < windowFrames; ++k) {
            const int64_t at = start + k;
            in[k] = at >= 0 && at < int64_t(mono.size()) ? mono[size_t(at)] * hann[k] : 0.0;
        }
        fftw_execute(plan);
        for (int32_t b = 0; b < bandCount; ++b) {
            double energy = 0;
            // A band's energy is the squared magnitude summed over its bins [first, end).
            for (size_t k = bins.first[b]; k < bins.end[b]; ++k) energy += out[k][0] * out[k][0] + out[k][1] * out[k][1];
            // Adding the floor means a silent frame scores log10(100) = 2 in every band.
            m.bands[f * bandCount + size_t(b)] = std::log10(energy + floorEnergy);
        }
    }
    fftw_destroy_plan(plan);
    fftw_free(out);
    fftw_free(in);
    return m;
}

double correlation(const double* a, const double* b, size_t n) {
    if (n == 0) return 0.0;
    double meanA = 0, meanB = 0;
    for (size_t k = 0; k < n; ++k) {
        meanA += a[k];
        meanB += b[k];
    }
    meanA /= double(n);
    meanB /= double(n);
    double ab = 0, aa = 0, bb = 0;
    for (size_t k = 0; k < n; ++k) {
        ab += (a[k] - meanA) * (b[k] - meanB);
        aa += (a[k] - meanA) * (a[k] - meanA);
        bb += (b[k] - meanB) * (b[k] - meanB);
    }
    // A constant side gives 0 instead of a division by zero, and so does n == 0 above.
    return aa > 0 && bb > 0 ? ab / std::sqrt(aa * bb) : 0.0;
}

double loudnessAgreement(const Measured& a, const Measured& b, size_t first, size_t count) {
    count = clippedCount(a, b, first, count);
    return correlation(a.loudness.data() + first, b.loudness.data() + first, count);
}

double bandAgreement(const Measured& a, const Measured& b, size_t first, size_t count) {
    count = clippedCount(a, b, first, count);
    // bands is frame-major, so frames [first, first + count) form one contiguous run of count * 24
    // values. All bands are correlated together as one series.
    return correlation(a.bands.data() + first * bandCount, b.bands.data() + first * bandCount,
                       count * bandCount);
}

double loudnessVariation(const Measured& m) {
    if (m.loudness.empty()) return 0.0;
    double mean = 0;
    for (const double v : m.loudness) mean += v;
    mean /= double(m.loudness.size());
    double variance = 0;
    for (const double v : m.loudness) variance += (v - mean) * (v - mean);
    variance /= double(m.loudness.size());
    // For example, loudness 100 and 300 give a mean of 200 and a deviation of 100, which returns
    // 0.5.
    return mean > 0 ? std::sqrt(variance) / mean : 0.0;
}

double levelDb(const Measured& m, size_t first, size_t count) {
    count = first < m.frameCount() ? std::min(count, m.frameCount() - first) : 0;
    double sum = 0;
    for (size_t f = first; f < first + count; ++f) sum += m.loudness[f] * m.loudness[f];
    const double rms = count > 0 ? std::sqrt(sum / double(count)) : 0.0;
    // Full scale is 32768. An RMS of 3276.8 gives -20 dB, and zero frames or silence give -120 dB.
    return rms > 0 ? 20 * std::log10(rms / 32768.0) : -120.0;
}

}  // namespace agreement
