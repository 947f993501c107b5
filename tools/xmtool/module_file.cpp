// Loading the module a subcommand names, with the reason when it cannot be had.
#include "tools/xmtool/module_file.h"

#include <cinttypes>
#include <cstdio>
#include <string>

#include "audio/embedded_module.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

const char* moduleName(const char* path) { return path != nullptr ? path : "embedded module"; }

SongPtr loadModuleForCommand(const char* path) {
    music::LoadError error;
    // A file is read as the loader asks for it, never whole: one that is no
    // module is told so after its first bytes, whatever its size. Devices,
    // pipes and files larger than any module are refused unread.
    SongPtr song = path == nullptr ? music::loadSong(music::embeddedModuleCallbacks, "0", nullptr, &error)
                                   : moduleio::loadSongFromFile(path, nullptr, &error);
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
