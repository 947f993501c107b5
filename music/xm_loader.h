// The XM loader: reads a module through a source's file callbacks into a Song,
// and frees Songs.
#pragma once

#include <cstdint>
#include <memory>

#include "music/module_source.h"
#include "music/song.h"

namespace music {

// Why a load was refused, e.g. "pattern 5 data cut short"; empty after a
// successful load.
struct LoadError {
    char message[128] = {};
};

// Supplies plain (not delta-coded) signed PCM of the given width for one sample,
// instead of the bytes stored in the module.
using SampleLoader = void (*)(void* buffer, int32_t byteCount, int32_t bits,
                              int32_t instrumentIndex, int32_t sampleIndex);

// A new Song, or null when the module cannot be opened or is refused; the
// error, when given, then says why. The name is passed to the open callback;
// the sample loader, when given, serves this load's sample data. The Song owns
// its patterns, instruments, samples and frames; no Player may be playing it
// when it is released.
std::unique_ptr<Song> loadSong(const FileCallbacks& source, const char* name,
                               SampleLoader sampleLoader = nullptr, LoadError* error = nullptr);

// The largest stored sample the loader accepts. Larger lengths come only from
// damaged headers and would have the loader zero-fill gigabytes.
inline constexpr uint32_t maxSampleBytes = 1u << 28;

// The largest module the loader can read, 2 GiB less a byte. The format
// itself describes larger ones: the module and instrument header sizes are
// 32-bit fields the loader skips by, and the sample data alone may reach 128
// instruments x 32 kept samples x maxSampleBytes = 2^40 bytes. But the file
// layer addresses bytes with 32-bit signed positions and counts (FileSeek,
// FileTell, a memory file's size), so no byte beyond the first 2^31 - 1 can
// be addressed: a larger file holds bytes no load can reach, and a source may
// refuse it unread.
inline constexpr int64_t maxModuleBytes = INT32_MAX;

inline constexpr int maxPatternRows = 256;
inline constexpr int maxPatterns = 256;
inline constexpr int maxInstruments = 128;

}  // namespace music
