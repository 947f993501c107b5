// Loading the module a subcommand names, with the reason when it cannot be had.
#include "tools/xmtool/module_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace {

// What a person can act on, before the loader sees a byte; empty when the
// file looks readable.
std::string fileProblem(const char* path) {
    const std::string cannotOpen = "cannot open: ";
    struct stat status;
    if (stat(path, &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return cannotOpen + "no such file";
        if (errno == EACCES) return cannotOpen + "permission denied";
        return cannotOpen + std::strerror(errno);
    }
    if (S_ISDIR(status.st_mode)) return cannotOpen + "is a directory";
    std::FILE* probe = std::fopen(path, "rb");
    if (probe == nullptr) {
        return cannotOpen + (errno == EACCES ? "permission denied" : std::strerror(errno));
    }
    std::fclose(probe);
    if (S_ISREG(status.st_mode) && status.st_size == 0) return "empty file";
    return "";
}

}  // namespace

const char* moduleName(const char* path) { return path != nullptr ? path : "embedded module"; }

SongPtr loadModuleForCommand(const char* path) {
    music::LoadError error;
    SongPtr song;
    if (path == nullptr) {
        song = music::loadSong(music::embeddedModuleCallbacks, "0", nullptr, &error);
    } else {
        const std::string problem = fileProblem(path);
        if (!problem.empty()) {
            std::fprintf(stderr, "xmtool: %s: %s\n", path, problem.c_str());
            return nullptr;
        }
        // Read whole, the file is parsed from memory: the loader's many small
        // reads then cost no library call each.
        std::vector<uint8_t> bytes;
        bool readWhole = false;
        if (std::FILE* file = std::fopen(path, "rb")) {
            uint8_t chunk[1 << 16];
            for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
                bytes.insert(bytes.end(), chunk, chunk + got);
            readWhole = std::ferror(file) == 0;
            std::fclose(file);
        }
        song = readWhole ? moduleio::loadSongFromBytes(bytes, nullptr, &error)
                         : music::loadSong(moduleio::diskFileCallbacks(), path, nullptr, &error);
    }
    if (!song) std::fprintf(stderr, "xmtool: %s: %s\n", moduleName(path), error.message);
    return song;
}

std::string formatDuration(int64_t frames, int32_t framesPerSecond) {
    const int64_t tenths = (frames * 10 + framesPerSecond / 2) / framesPerSecond;
    const int64_t minutes = tenths / 600;
    char text[48];
    if (minutes >= 60) {
        std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ":%02" PRId64 ".%" PRId64,
                      minutes / 60, minutes % 60, tenths / 10 % 60, tenths % 10);
    } else {
        std::snprintf(text, sizeof text, "%" PRId64 ":%02" PRId64 ".%" PRId64, minutes,
                      tenths / 10 % 60, tenths % 10);
    }
    return text;
}
