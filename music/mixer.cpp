// The mixer: runs of frames computed ahead between loop boundaries and ramp
// ends, so the inner loops test nothing but their frame counter.
#include "music/mixer.h"

#include <algorithm>
#include <cmath>

#include "music/arithmetic.h"
#include "music/mix_run.h"
#include "music/simd.h"
#include "music/voice.h"

namespace music {

namespace {

// Every gain factor is a multiple of this float32 value, not of the exact 1/255.
constexpr float inverse255 = 1.0f / 255.0f;

// The frames of one step of a stepped ramp: 2.9 ms at 44100 Hz.
constexpr int32_t steppedRampSegmentFrames = 128;

// Stands in for a step of exactly zero when the run length is computed: 256/44100
// of a frame, so a stopped voice still reaches its boundary in finite time.
constexpr uint32_t zeroStepSubstitute = 0x017C6F8C;

// The gain factors are float32 values: the left and right computations are
// rounded each on its own, which the vectoriser would otherwise skip.
double fixedFactor(int32_t target) { return forceFloat(double(target) * double(inverse255)); }

double rampStartFactor(int32_t current) {
    return forceFloat(double(current) * (1.0 / 256.0) * double(inverse255));
}

float rampIncrement(int32_t difference, float rampFramesInverse) {
    return forceFloat(double(difference) * double(inverse255) * double(rampFramesInverse));
}

uint64_t position64(const Voice& voice) {
    return (uint64_t(voice.positionWhole) << 32) | voice.positionFraction;
}

void storePosition(Voice& voice, uint64_t position) {
    voice.positionWhole = uint32_t(position >> 32);
    voice.positionFraction = uint32_t(position);
}

// A ping-pong reflection that lands exactly on a loop start of 0 leaves the
// position just before the first frame. Those frames read the missing
// neighbour as 0 through a two-frame stand-in, so nothing before the data is
// touched; the rest of the run goes to the plain loop.
template <bool ramped>
uint64_t mixForwardFromBeforeData(float*& out, int32_t& n, const Sample& sample,
                                  uint64_t position, uint64_t step, Gains& gains,
                                  const Gains& increments) {
    while (n > 0 && int32_t(position >> 32) < 0) {
        const int16_t neighbours[2] = {0, int32_t(position >> 32) == -1 ? sample.data[0]
                                                                        : int16_t(0)};
        const uint64_t local = uint64_t(uint32_t(position));
        position += mixRun<ramped>(out, 1, neighbours, local, step, gains, increments) - local;
        out += 2;
        --n;
    }
    return position;
}

// Reflects a ping-pong position at the loop end and start until it lies within
// the loop, reversing the direction each time. A reflection at the end and one
// at the start together move the position by two loop lengths, so a position
// many loops away (a step far longer than the loop) is first brought to within
// two reflections of its place by one division: the same end as reflecting
// loop by loop, at a cost that does not grow with the step.
void reflect(Voice& voice, const Sample& sample, uint64_t& position) {
    const uint64_t start = uint64_t(sample.loopStart) << 32;
    const uint64_t end = uint64_t(sample.loopStart + sample.loopLength) << 32;
    const int32_t startWhole = int32_t(sample.loopStart);
    const int32_t endWhole = int32_t(sample.loopStart + sample.loopLength);
    bool crossedEnd = voice.direction != voiceBackward;
    const int64_t loop = int64_t(uint64_t(sample.loopLength) << 32);
    const int64_t intoLoop = int64_t(position - start);
    if (crossedEnd && intoLoop >= 3 * loop) {
        // Neither of the next two reflections lands in the loop.
        position -= uint64_t(2 * loop * ((intoLoop - loop) / (2 * loop)));
    } else if (!crossedEnd && intoLoop < -2 * loop) {
        const uint64_t beforeLoop = uint64_t(0) - uint64_t(intoLoop);
        position += uint64_t(2 * loop) * ((beforeLoop - 1) / uint64_t(2 * loop));
    }
    for (;;) {
        if (crossedEnd) {
            position = 2 * end - position - 1;
            voice.direction = voiceBackward;
            if (int32_t(position >> 32) >= startWhole) break;
        } else {
            position = 2 * start - position - 1;
            voice.direction = voiceForward;
            if (int32_t(position >> 32) < endWhole) break;
        }
        crossedEnd = !crossedEnd;
    }
}

// The frames until the position reaches the boundary, ⌈D / S⌉ in the reduced
// precision of a 48-bit dividend over a 32-bit divisor (24 fraction bits each),
// or something above `limit` when that many frames do not reach it.
uint64_t framesToBoundary(uint64_t distance, const Voice& voice, uint32_t limit) {
    const uint64_t dividend = distance >> 8;
    uint64_t divisor = (uint64_t(voice.stepWhole) << 24) + (voice.stepFraction >> 8);
    // A step below 2^-24 frame would divide by zero in this precision; it is as
    // good as stopped, like a zero step.
    if (divisor == 0) divisor = zeroStepSubstitute >> 8;
    // Most runs end at the stretch's end far from any boundary: one
    // multiplication tells, and the division is left for the others. A step
    // of 256 frames or more (only a hostile module's) would overflow it.
    if (divisor < (uint64_t(1) << 32) && dividend > uint64_t(limit) * divisor) return uint64_t(limit) + 1;
    uint64_t frames = dividend / divisor;
    if (dividend % divisor != 0) ++frames;
    // A distance below the precision's last bit still takes one frame to cross;
    // counting 0 there would leave a forward loop at the same place for ever.
    return std::max<uint64_t>(frames, 1);
}

// Counts a ramped run's frames off the ramp; at its end the gains are the
// targets exactly. True when the ramp has ended.
bool finishRampRun(Voice& voice, int32_t frames) {
    voice.rampFramesLeft -= frames;
    if (voice.rampFramesLeft != 0) return false;
    voice.rampStepLeft = 0.0f;
    voice.rampStepRight = 0.0f;
    voice.currentLeft = voice.targetLeft * 256;
    voice.currentRight = voice.targetRight * 256;
    return true;
}

void mixVoice(Voice& voice, const OutputSizes& sizes, float* out, int32_t frames) {
    const Sample& sample = *voice.sample;
    const uint32_t loopEnd = sample.loopStart + sample.loopLength;
    const uint64_t step = (uint64_t(voice.stepWhole) << 32) | voice.stepFraction;
    int32_t framesLeft = frames;

    for (;;) {
        uint64_t position = position64(voice);
        const bool forward = voice.direction != voiceBackward;

        // Run length: as far as the stretch goes, or up to the boundary.
        int64_t distance;
        if (forward) {
            const uint32_t boundary =
                int32_t(voice.positionWhole) > int32_t(loopEnd) ? sample.length : loopEnd;
            distance = int64_t((uint64_t(boundary) << 32) - position);
        } else {
            distance = int64_t(position - (uint64_t(sample.loopStart) << 32));
        }
        int32_t n = framesLeft;
        bool reachesBoundary = false;
        if (distance <= 0) {
            // On the boundary, or past it: handle the boundary before reading any
            // frame rather than mixing on beyond the sample's data.
            n = 0;
            reachesBoundary = true;
        } else if ((uint64_t(distance) >> 32) < (uint64_t(1) << 24)) {
            const uint64_t m = framesToBoundary(uint64_t(distance), voice, uint32_t(n));
            if (m <= uint64_t(n)) {
                n = int32_t(m);
                reachesBoundary = true;
            }
        }

        // Ramp set-up: a ramp continues only while the targets stay where it was aimed.
        int32_t rampLength = 0;
        if (voice.rampFramesLeft != 0 && voice.targetLeft == voice.lastTargetLeft &&
            voice.targetRight == voice.lastTargetRight) {
            rampLength = voice.rampFramesLeft;
        } else {
            voice.lastTargetLeft = voice.targetLeft;
            voice.lastTargetRight = voice.targetRight;
            const int32_t differenceLeft = voice.targetLeft - (voice.currentLeft >> 8);
            const int32_t differenceRight = voice.targetRight - (voice.currentRight >> 8);
            const bool ownLength = voice.rampFrames > 0;
            const float inverse = ownLength ? 1.0f / float(voice.rampFrames) : sizes.rampFramesInverse;
            voice.rampStepLeft = differenceLeft != 0 ? rampIncrement(differenceLeft, inverse) : 0.0f;
            voice.rampStepRight = differenceRight != 0 ? rampIncrement(differenceRight, inverse) : 0.0f;
            if (differenceLeft != 0 || differenceRight != 0)
                rampLength = ownLength ? voice.rampFrames : sizes.rampFrames;
        }
        const int32_t unrampedLength = n;
        // A ramp of the voice's own length (the tracker's glide over a tick)
        // goes in steps: each segment is mixed at the gain of its middle,
        // which costs what a fixed gain costs, where a gain that grows frame
        // by frame would cost a chain of additions through every frame.
        const bool stepped = rampLength > 0 && voice.rampFrames > 0;
        if (rampLength > 0) {
            voice.rampFramesLeft = rampLength;
            n = std::min(n, stepped ? std::min(rampLength, steppedRampSegmentFrames) : rampLength);
        }

        const uint64_t signedStep = forward ? step : uint64_t(0) - step;
        float* runOut = out;
        int32_t runFrames = n;
        if (stepped) {
            const Gains start{rampStartFactor(voice.currentLeft) * frameScale,
                              rampStartFactor(voice.currentRight) * frameScale};
            const double growthLeft = double(voice.rampStepLeft) * frameScale;
            const double growthRight = double(voice.rampStepRight) * frameScale;
            Gains middle{start.left + growthLeft * (0.5 * n), start.right + growthRight * (0.5 * n)};
            const Gains none{0.0, 0.0};
            position = mixForwardFromBeforeData<false>(runOut, runFrames, sample, position,
                                                       signedStep, middle, none);
            position = mixRun<false>(runOut, runFrames, sample.data.get(), position, signedStep,
                                     middle, none);
            voice.currentLeft = int32_t(std::lrint((start.left + growthLeft * n) * 0x1p31 * 255.0 * 256.0));
            voice.currentRight = int32_t(std::lrint((start.right + growthRight * n) * 0x1p31 * 255.0 * 256.0));
            finishRampRun(voice, n);
            // Cut short by the step's end, or the ramp's: the boundary is still ahead.
            if (n < unrampedLength) reachesBoundary = false;
        } else if (rampLength > 0) {
            Gains gains{rampStartFactor(voice.currentLeft) * frameScale,
                        rampStartFactor(voice.currentRight) * frameScale};
            const Gains increments{voice.rampStepLeft * frameScale,
                                   voice.rampStepRight * frameScale};
            position = mixForwardFromBeforeData<true>(runOut, runFrames, sample, position,
                                                      signedStep, gains, increments);
            position = mixRun<true>(runOut, runFrames, sample.data.get(), position, signedStep,
                                    gains, increments);
            if (n > 0) {
                voice.currentLeft = int32_t(std::lrint(gains.left * 0x1p31 * 255.0 * 256.0));
                voice.currentRight = int32_t(std::lrint(gains.right * 0x1p31 * 255.0 * 256.0));
            }
            // Cut short by the ramp's end: the boundary is still ahead.
            if (finishRampRun(voice, n) && n < unrampedLength) reachesBoundary = false;
        } else if (voice.targetLeft == 0 && voice.targetRight == 0) {
            // Silent (a voice fading out after a hand-off ends here and may loop on
            // for long): adding v x 0 changes no sum, so only the position moves,
            // by exactly the n steps the frames would have taken.
            position += uint64_t(n) * signedStep;
        } else {
            Gains gains{fixedFactor(voice.targetLeft) * frameScale,
                        fixedFactor(voice.targetRight) * frameScale};
            const Gains none{0.0, 0.0};
            position = mixForwardFromBeforeData<false>(runOut, runFrames, sample, position,
                                                       signedStep, gains, none);
            position = mixRun<false>(runOut, runFrames, sample.data.get(), position, signedStep,
                                     gains, none);
        }
        out += 2 * n;
        framesLeft -= n;

        if (reachesBoundary) {
            const bool looped = sample.loopLength != 0 &&
                                (sample.loopType == loopForward || sample.loopType == loopPingPong);
            if (!looped) {
                // One-shot end (a loop of no frames cannot be played either).
                voice.sample = nullptr;
                voice.positionWhole = 0;
                voice.positionFraction = 0;
                return;
            }
            if (sample.loopType == loopForward) {
                // As many loop lengths as needed, in one division.
                const int32_t whole = int32_t(position >> 32);
                if (whole >= int32_t(loopEnd)) {
                    const uint32_t excess = uint32_t(whole) - loopEnd;
                    const uint32_t loops = excess / sample.loopLength + 1;
                    position -= uint64_t(loops * sample.loopLength) << 32;
                }
            } else {
                reflect(voice, sample, position);
            }
        }
        storePosition(voice, position);
        if (framesLeft == 0) return;
    }
}

}  // namespace

void mixVoices(std::span<Voice> voices, const OutputSizes& sizes, float* out, int32_t frames) {
    if (frames <= 0) return;
    for (Voice& voice : voices) {
        if (voice.sample != nullptr) mixVoice(voice, sizes, out, frames);
    }
}

void convertToPcm16(int16_t* dst, const float* src, int32_t frames) {
    if (frames <= 0 || dst == nullptr || src == nullptr) return;
    const int32_t count = frames * 2;
    int32_t k = 0;
#if MORROWFADE_SSE2_MIX
    // The conversion rounds to nearest with ties to even, like the sum below, and
    // the clipped values are all in range for the 16-bit packing.
    const __m128 lowest = _mm_set1_ps(-32768.0f);
    const __m128 highest = _mm_set1_ps(32767.0f);
    for (; k + 8 <= count; k += 8) {
        const __m128 first = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + k), lowest), highest);
        const __m128 second = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(src + k + 4), lowest), highest);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + k),
                         _mm_packs_epi32(_mm_cvtps_epi32(first), _mm_cvtps_epi32(second)));
    }
#endif
    for (; k < count; ++k) {
        // Adding and removing 1.5 x 2^23 rounds to the nearest integer with ties to
        // even, exactly, for every clipped value.
        float value = std::clamp(src[k], -32768.0f, 32767.0f);
        value = (value + 0x1.8p23f) - 0x1.8p23f;
        dst[k] = int16_t(value);
    }
}

}  // namespace music
