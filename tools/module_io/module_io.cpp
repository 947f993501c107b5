// FileCallbacks over stdio files and over in-memory buffers.
#include "tools/module_io/module_io.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstring>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"
#include "platform/linux/regular_file.h"

namespace moduleio {

namespace {

// What the file is when it is no regular file; null for a regular one.
const char* notARegularFile(mode_t mode) {
    if (S_ISREG(mode)) return nullptr;
    if (S_ISDIR(mode)) return "is a directory";
    if (S_ISFIFO(mode)) return "is a pipe, not a file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
    if (S_ISSOCK(mode)) return "is a socket, not a file";
    return "is not a regular file";
}

std::string cannotOpen(int error) {
    if (error == ENOENT || error == ENOTDIR) return "cannot open: no such file";
    if (error == EACCES) return "cannot open: permission denied";
    return std::string("cannot open: ") + std::strerror(error);
}

// A regular file's size checked against what a module can be.
bool sizeFits(off_t size, std::string& why) {
    if (size == 0) {
        why = "empty file";
        return false;
    }
    if (size > music::maxModuleBytes) {
        char text[96];
        std::snprintf(text, sizeof text, "too large: %" PRId64 " bytes, and no module is over %" PRId64,
                      int64_t(size), music::maxModuleBytes);
        why = text;
        return false;
    }
    return true;
}

void* diskOpen(const char* name) {
    std::string ignored;
    return openModuleInput(name, ignored);
}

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

// The open callback has only a name to go by: a load from a file or from
// bytes is served what was opened or given for it while it runs.
std::FILE* servedFile = nullptr;
const std::vector<uint8_t>* servedBytes = nullptr;

void* servedFileOpen(const char*) { return servedFile; }

// The file is the caller's to close.
int32_t servedFileClose(void*) { return 0; }

void* bufferOpen(const char*) {
    if (!servedBytes) return nullptr;
    return music::memoryFileOver(servedBytes->data(), static_cast<int32_t>(servedBytes->size()));
}

}  // namespace

std::FILE* openModuleInput(const char* path, std::string& why) {
    const platform::RegularFileOpen opened = platform::openRegularFile(path);
    if (opened.descriptor < 0) {
        why = opened.mode != 0 ? notARegularFile(opened.mode) : cannotOpen(opened.error);
        return nullptr;
    }
    std::FILE* file = nullptr;
    if (sizeFits(opened.sizeBytes, why)) {
        file = fdopen(opened.descriptor, "rb");
        if (file == nullptr) why = cannotOpen(errno);
    }
    if (file == nullptr) close(opened.descriptor);
    return file;
}

music::FileCallbacks diskFileCallbacks() {
    return music::fileCallbacks(diskOpen, diskClose, diskRead, diskSeek, diskTell);
}

std::unique_ptr<music::Song> loadSongFromFile(const char* path, music::SampleLoader sampleLoader,
                                              music::LoadError* error) {
    std::string why;
    std::FILE* file = openModuleInput(path, why);
    if (file == nullptr) {
        if (error != nullptr) std::snprintf(error->message, sizeof error->message, "%s", why.c_str());
        return nullptr;
    }
    servedFile = file;
    const music::FileCallbacks served =
        music::fileCallbacks(servedFileOpen, servedFileClose, diskRead, diskSeek, diskTell);
    std::unique_ptr<music::Song> song = music::loadSong(served, path, sampleLoader, error);
    servedFile = nullptr;
    std::fclose(file);
    return song;
}

std::unique_ptr<music::Song> loadSongFromBytes(const std::vector<uint8_t>& bytes,
                                               music::SampleLoader sampleLoader, music::LoadError* error) {
    servedBytes = &bytes;
    const music::FileCallbacks buffer = music::fileCallbacks(
        bufferOpen, music::memoryFileClose, music::memoryFileRead, music::memoryFileSeek,
        music::memoryFileTell);
    std::unique_ptr<music::Song> song = music::loadSong(buffer, "memory", sampleLoader, error);
    servedBytes = nullptr;
    return song;
}

}  // namespace moduleio
