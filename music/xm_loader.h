// The XM loader: reads a module through the installed file callbacks into a
// Song, and frees Songs.
#pragma once

#include "music/song.h"

namespace music {

// A new Song, or null when the module cannot be opened or is refused;
// lastLoadError() then says why. The name is passed to the open callback.
Song* loadSong(const char* name, SampleLoader sampleLoader = nullptr);

// False for a null Song; otherwise releases the Song and all it owns. No
// Player may be playing it any more.
bool freeSong(Song* song);

// Why the last loadSong returned null, e.g. "pattern 5 data cut short";
// empty after a successful load.
const char* lastLoadError();

// The largest stored sample the loader accepts. Larger lengths come only from
// damaged headers and would have the loader zero-fill gigabytes.
inline constexpr uint32_t maxSampleBytes = 1u << 28;

inline constexpr int maxPatternRows = 256;
inline constexpr int maxPatterns = 256;
inline constexpr int maxInstruments = 128;

}  // namespace music
