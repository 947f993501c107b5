// The departure search. A second holds 20 frames of the measures, enough for a
// band correlation to be steady, and few enough to place a fault.
#include "bench/departure.h"

#include <algorithm>
#include <cmath>

namespace agreement {
namespace {

constexpr size_t framesPerSecond = sampleRate / frameFrames;
// Peers this close agree; below this level a stretch is silence for everyone.
constexpr double peersAgreeBands = 0.9;
constexpr double peersAgreeDb = 1.5;
constexpr double silentDb = -60.0;

}  // namespace

void levelOffsets(const Measured (&m)[sideCount], double (&offsetDb)[sideCount]) {
    for (int s = 0; s < sideCount; ++s) offsetDb[s] = levelDb(m[s], 0, m[s].frameCount());
}

double departureScore(const Measured (&m)[sideCount], const double (&offsetDb)[sideCount], size_t first,
                      size_t count) {
    double level[sideCount];
    double loudest = -120.0;
    for (int s = 0; s < sideCount; ++s) {
        const double raw = levelDb(m[s], first, count);
        loudest = std::max(loudest, raw);
        level[s] = raw - offsetDb[s];
    }
    if (loudest < silentDb) return 0.0;
    double score = 0.0;
    const double peersBands = bandAgreement(m[openmpt], m[xmp], first, count);
    if (peersBands >= peersAgreeBands) {
        const double oursBands =
            std::max(bandAgreement(m[ours], m[openmpt], first, count), bandAgreement(m[ours], m[xmp], first, count));
        score = std::max(score, peersBands - oursBands);
    }
    if (std::abs(level[openmpt] - level[xmp]) < peersAgreeDb) {
        // 20 dB apart counts as much as bands that no longer correlate at all.
        const double gapDb = std::min(std::abs(level[ours] - level[openmpt]), std::abs(level[ours] - level[xmp]));
        score = std::max(score, gapDb / 20.0);
    }
    return score;
}

int32_t firstDepartingSecond(const Measured (&m)[sideCount]) {
    double offsetDb[sideCount];
    levelOffsets(m, offsetDb);
    const size_t frames = std::min({m[0].frameCount(), m[1].frameCount(), m[2].frameCount()});
    for (size_t first = 0; first + framesPerSecond <= frames; first += framesPerSecond) {
        if (departureScore(m, offsetDb, first, framesPerSecond) > departureThreshold)
            return int32_t(first / framesPerSecond);
    }
    return -1;
}

int32_t departingChannel(const std::vector<uint8_t>& module, music::Profile profile, int32_t channelCount,
                         int32_t second, const double (&offsetDb)[sideCount], std::string& error) {
    const uint32_t frames = uint32_t(second + 2) * uint32_t(sampleRate);
    // A channel alone stands out less than the mix that departs, where the
    // others add to the difference: half the mark names it.
    int32_t worst = -1;
    double worstScore = departureThreshold / 2;
    for (int32_t c = 0; c < channelCount; ++c) {
        std::vector<int16_t> pcm[sideCount];
        if (!renderSides(module, profile, frames, c, pcm, error)) return -1;
        Measured m[sideCount];
        for (int s = 0; s < sideCount; ++s) m[s] = measure(pcm[s]);
        const double score = departureScore(m, offsetDb, size_t(second) * framesPerSecond, 2 * framesPerSecond);
        if (score > worstScore) {
            worstScore = score;
            worst = c;
        }
    }
    return worst;
}

}  // namespace agreement
