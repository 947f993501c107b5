// The XM loader: reads a module through a source's file callbacks into a Song,
// and frees Songs.
#pragma once

#include "music/module_source.h"
#include "music/song.h"

namespace music {

// Why a load was refused, e.g. "pattern 5 data cut short"; empty after a
// successful load.
struct LoadError {
    char message[128] = {};
};

// A new Song, or null when the module cannot be opened or is refused; the
// error, when given, then says why. The name is passed to the open callback.
Song* loadSong(const FileCallbacks& source, const char* name, SampleLoader sampleLoader = nullptr,
               LoadError* error = nullptr);

// False for a null Song; otherwise releases the Song and all it owns. No
// Player may be playing it any more.
bool freeSong(Song* song);

// The largest stored sample the loader accepts. Larger lengths come only from
// damaged headers and would have the loader zero-fill gigabytes.
inline constexpr uint32_t maxSampleBytes = 1u << 28;

inline constexpr int maxPatternRows = 256;
inline constexpr int maxPatterns = 256;
inline constexpr int maxInstruments = 128;

}  // namespace music
