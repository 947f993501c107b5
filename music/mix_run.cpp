// The inner loops in three forms that give the same bits: a plain one for any
// processor, one for SSE2 (every x86-64, and the 32-bit Windows build) and one
// for AVX2, chosen once at start-up. Each frame is
//     sum = float(double(sum) + v x gain)    for the left and the right side,
// v = data[i] + w (data[i + 1] - data[i]) in double precision, w the position's
// fraction with its lowest bit dropped. The products and sums are exact
// doubles rounded once, so any grouping of frames into registers gives the
// same output; what the forms differ in is how many frames share a register.
#include "music/mix_run.h"

#include <cstring>

#include "music/simd.h"

namespace music {
namespace {

// The interpolated frame scaled by 2^31, as an exact integer: frame i plus the
// weight (the fraction with its lowest bit dropped, 31 bits) times the
// difference to frame i + 1 (17 bits). The value needs at most 48 bits, so it is
// exactly the double-precision v times 2^31, computed without three conversions.
inline int64_t scaledFrame(const int16_t* data, uint64_t position) {
    int16_t pair[2];
    std::memcpy(pair, data + uint32_t(position >> 32), sizeof pair);
    const int64_t first = pair[0];
    const int64_t weight = int64_t(uint32_t(position) >> 1);
    return (first << 31) + weight * (int64_t(pair[1]) - first);
}

// Both sides of a frame in one register pair: one conversion each way and one
// multiply-add per frame instead of one per side. The gains come
// pre-multiplied by 2^-31: scaling by a power of two commutes with rounding, so
// scaled x scaled gives the same product bits as v x gain.
using Double2 = double __attribute__((vector_size(16)));

#if MORROWFADE_SSE2_MIX

// The compiler's own form keeps the sums' conversions apart, a load and a
// conversion per side; these take both sides at once.
inline void mixFrame(float* out, const int16_t* data, uint64_t position, Double2 gains) {
    const __m128d value = _mm_set1_pd(double(scaledFrame(data, position)));
    const __m128d sums = _mm_cvtps_pd(_mm_castpd_ps(_mm_load_sd(reinterpret_cast<double*>(out))));
    const __m128d mixed = _mm_add_pd(sums, _mm_mul_pd(value, gains));
    _mm_store_sd(reinterpret_cast<double*>(out), _mm_castps_pd(_mm_cvtpd_ps(mixed)));
}

#if MORROWFADE_AVX2_MIX

// Frames i and i + 1 in one 32-bit load, frame i in the low half.
inline int32_t framePair(const int16_t* data, uint64_t position) {
    int32_t pair;
    std::memcpy(&pair, data + uint32_t(position >> 32), sizeof pair);
    return pair;
}

// Four frames, two pairs, per iteration. The interpolation runs in double
// precision lane by lane: frame x 2^31 + weight x difference, every term and
// the sum exact, so the same value as scaledFrame gives. The fraction parts
// travel in their own 32-bit lanes, since they wrap modulo 2^32 like the
// positions' low halves. The frames are loaded one by one: a gather instruction
// is far slower on processors that carry the microcode fix for its data leak.
// A ramp's gains still grow frame after frame by one addition each, in the
// order the plain loop adds them; only the products and sums share registers.
// `gains` comes back as the gains of the frame after the last one mixed.
template <bool ramped>
__attribute__((target("avx2"))) uint64_t mixFourAtATime(float*& outAt, int32_t& framesLeft,
                                                       const int16_t* data, uint64_t position,
                                                       uint64_t step, Double2& gainsAt,
                                                       Double2 growth) {
    // In locals: the vector stores may alias anything, so the compiler would
    // otherwise keep the pointer, the count and the gains in memory and reload
    // them on every pass.
    float* out = outAt;
    int32_t n = framesLeft;
    Double2 gains = gainsAt;
    const __m256d fixed = _mm256_broadcast_pd(&gains);
    __m128i fractions = _mm_set_epi32(int32_t(position + 3 * step), int32_t(position + 2 * step),
                                      int32_t(position + step), int32_t(position));
    const __m128i fractionGrowth = _mm_set1_epi32(int32_t(4 * step));
    for (; n >= 4; n -= 4) {
        const __m128i pairs = _mm_unpacklo_epi64(
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(framePair(data, position)),
                               _mm_cvtsi32_si128(framePair(data, position + step))),
            _mm_unpacklo_epi32(_mm_cvtsi32_si128(framePair(data, position + 2 * step)),
                               _mm_cvtsi32_si128(framePair(data, position + 3 * step))));
        const __m128i firsts = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        const __m128i differences = _mm_sub_epi32(_mm_srai_epi32(pairs, 16), firsts);
        const __m256d weights = _mm256_cvtepi32_pd(_mm_srli_epi32(fractions, 1));
        const __m256d values = _mm256_add_pd(
            _mm256_mul_pd(_mm256_cvtepi32_pd(firsts), _mm256_set1_pd(0x1p31)),
            _mm256_mul_pd(weights, _mm256_cvtepi32_pd(differences)));
        __m256d firstGains = fixed;
        __m256d secondGains = fixed;
        if constexpr (ramped) {
            const Double2 second = gains + growth;
            const Double2 third = second + growth;
            const Double2 fourth = third + growth;
            firstGains = _mm256_set_m128d(__m128d(second), __m128d(gains));
            secondGains = _mm256_set_m128d(__m128d(fourth), __m128d(third));
            gains = fourth + growth;
        }
        // Each value beside itself, once for the left and once for the right.
        const __m256d firstPair =
            _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out)),
                          _mm256_mul_pd(_mm256_permute4x64_pd(values, 0x50), firstGains));
        const __m256d secondPair =
            _mm256_add_pd(_mm256_cvtps_pd(_mm_loadu_ps(out + 4)),
                          _mm256_mul_pd(_mm256_permute4x64_pd(values, 0xFA), secondGains));
        _mm_storeu_ps(out, _mm256_cvtpd_ps(firstPair));
        _mm_storeu_ps(out + 4, _mm256_cvtpd_ps(secondPair));
        fractions = _mm_add_epi32(fractions, fractionGrowth);
        position += 4 * step;
        out += 8;
    }
    outAt = out;
    framesLeft = n;
    gainsAt = gains;
    return position;
}

// The feature test also asks whether the system saves the wide registers. It
// runs while static objects are made, maybe before the runtime's own look at
// the processor, hence the explicit start.
bool processorHasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

const bool haveAvx2 = processorHasAvx2();

#endif

#else

using Float2 = float __attribute__((vector_size(8)));

inline void mixFrame(float* out, const int16_t* data, uint64_t position, Double2 gains) {
    Float2 sums;
    std::memcpy(&sums, out, sizeof sums);
    const double value = double(scaledFrame(data, position));
    const Float2 mixed =
        __builtin_convertvector(__builtin_convertvector(sums, Double2) + value * gains, Float2);
    std::memcpy(out, &mixed, sizeof mixed);
}

#endif

}  // namespace

template <bool ramped>
uint64_t mixRun(float* out, int32_t n, const int16_t* data, uint64_t position, uint64_t step,
                Gains& gains, const Gains& increments) {
    Double2 scaled{gains.left, gains.right};
    if constexpr (ramped) {
        const Double2 growth{increments.left, increments.right};
#if MORROWFADE_AVX2_MIX
        if (haveAvx2) position = mixFourAtATime<true>(out, n, data, position, step, scaled, growth);
#endif
        for (; n > 0; --n) {
            mixFrame(out, data, position, scaled);
            scaled += growth;
            position += step;
            out += 2;
        }
        gains = Gains{scaled[0], scaled[1]};
    } else {
#if MORROWFADE_AVX2_MIX
        if (haveAvx2) position = mixFourAtATime<false>(out, n, data, position, step, scaled, Double2{});
#endif
        for (; n >= 2; n -= 2) {
            mixFrame(out, data, position, scaled);
            mixFrame(out + 2, data, position + step, scaled);
            position += 2 * step;
            out += 4;
        }
        if (n > 0) {
            mixFrame(out, data, position, scaled);
            position += step;
        }
    }
    return position;
}

template uint64_t mixRun<false>(float*, int32_t, const int16_t*, uint64_t, uint64_t, Gains&,
                                const Gains&);
template uint64_t mixRun<true>(float*, int32_t, const int16_t*, uint64_t, uint64_t, Gains&,
                               const Gains&);

}  // namespace music
