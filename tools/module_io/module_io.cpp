// FileCallbacks over stdio files and over in-memory buffers.
#include "tools/module_io/module_io.h"

#include <cstdio>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"

namespace moduleio {

namespace {

void* diskOpen(const char* name) { return std::fopen(name, "rb"); }

int32_t diskClose(void* handle) { return std::fclose(static_cast<std::FILE*>(handle)); }

int32_t diskRead(void* buffer, int32_t count, void* handle) {
    if (count <= 0) return 0;
    return static_cast<int32_t>(std::fread(buffer, 1, static_cast<size_t>(count), static_cast<std::FILE*>(handle)));
}

void* diskSeek(void* handle, int32_t offset, uint8_t mode) {
    static const int origins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // A seek before the start fails and leaves the position where it was; one
    // past the end makes the following reads come back empty.
    if (mode < 3) std::fseek(static_cast<std::FILE*>(handle), offset, origins[mode]);
    return handle;
}

int32_t diskTell(void* handle) {
    const long position = std::ftell(static_cast<std::FILE*>(handle));
    return position < 0 || position > INT32_MAX ? INT32_MAX : static_cast<int32_t>(position);
}

const std::vector<uint8_t>* servedBytes = nullptr;

void* bufferOpen(const char*) {
    if (!servedBytes) return nullptr;
    return music::memoryFileOver(servedBytes->data(), static_cast<int32_t>(servedBytes->size()));
}

}  // namespace

music::FileCallbacks diskFileCallbacks() {
    return music::fileCallbacks(diskOpen, diskClose, diskRead, diskSeek, diskTell);
}

std::unique_ptr<music::Song> loadSongFromBytes(const std::vector<uint8_t>& bytes,
                                               music::SampleLoader sampleLoader, music::LoadError* error) {
    // The open callback has only a name to go by: the bytes are the ones served
    // while this load runs.
    servedBytes = &bytes;
    const music::FileCallbacks buffer = music::fileCallbacks(
        bufferOpen, music::memoryFileClose, music::memoryFileRead, music::memoryFileSeek,
        music::memoryFileTell);
    std::unique_ptr<music::Song> song = music::loadSong(buffer, "memory", sampleLoader, error);
    servedBytes = nullptr;
    return song;
}

}  // namespace moduleio
