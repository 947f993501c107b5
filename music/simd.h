// Which processor forms the player's hot loops may use. The plain forms stay
// the reference: the tests build them (MORROWFADE_PLAIN_MIX) and compare bits.
#pragma once

#if defined(__SSE2__) && !defined(MORROWFADE_PLAIN_MIX)
#define MORROWFADE_SSE2_MIX 1
#include <immintrin.h>
// Chosen at run time, on processors that have it.
#if !defined(MORROWFADE_NO_AVX2)
#define MORROWFADE_AVX2_MIX 1
#endif
#endif
