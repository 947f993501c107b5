// The capture's sink chosen by the output's name, and the WAV file two of them write.
#include "app/capture_sink.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app/command_line.h"
#include "music/output_sizes.h"
#include "music/wav_file.h"

namespace app {

// The directory test comes before the extension, so "out.mp4/" or an existing directory named
// "clips.webm" becomes a directory of PNG frames. The path must not be empty, since `back()` is
// read first; the command line refuses an empty --capture name.
std::unique_ptr<CaptureSink> makeCaptureSink(const std::string& path, const CaptureFormat& format,
                                             std::string& error) {
    namespace fs = std::filesystem;
    // The error_code overload does not throw: a path that does not exist yet, or cannot be
    // examined, simply counts as no directory.
    std::error_code ignored;
    if (path.back() == '/' || fs::is_directory(path, ignored)) return makePngDirectorySink(path, format);
    const std::string extension = lowerExtension(path);
    if (extension == ".mp4") return makeVideoSink(path, format, false);
    if (extension == ".webm") return makeVideoSink(path, format, true);
    if (extension == ".wav") {
        if (format.sound) return makeWavSink(path, format);
        error = path + ": --no-sound leaves nothing to write to a .wav file";
        return nullptr;
    }
    // A new name without a dot, such as "frames", is taken as a directory to make.
    if (extension.empty()) return makePngDirectorySink(path, format);
    error = path + ": unknown kind of output: name a .mp4, .webm or .wav file, or a directory";
    return nullptr;
}

// The whole WAV file is built in memory and written in one call; only a complete write reaches the
// commit, and a short write reports errno's text instead.
bool commitWavFile(platform::OutputFile& output, const std::vector<int16_t>& pcm, std::string& why) {
    const std::vector<uint8_t> bytes = music::wavFile(pcm, music::defaultMixRate);
    if (std::fwrite(bytes.data(), 1, bytes.size(), output.stream) != bytes.size()) {
        why = std::strerror(errno);
        return false;
    }
    return platform::commitOutputFile(output, why);
}

}  // namespace app
