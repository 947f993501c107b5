// xmtool render: a module (or the embedded one) to a 16-bit stereo WAV file,
// through the player's own playback path on the offline device.
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "music/audio_output.h"
#include "music/module_source.h"
#include "music/wav_file.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/offline_render/offline_render.h"
#include "tools/xmtool/commands.h"

namespace {

// The show stops its music at 84.5 s; a render without --seconds gives the
// same stretch, since a module has no end of its own (it loops).
constexpr double defaultSeconds = 84.5;
constexpr double maxSeconds = 6 * 3600.0;

const char* const usage = "usage: xmtool render [FILE] -o OUT.wav [--seconds N]\n";

void printProgress(uint32_t done, uint32_t wanted, void*) {
    std::fprintf(stderr, "\rrendering: %6.1f s of %.1f s", done / double(music::mixRate),
                 wanted / double(music::mixRate));
    if (done == wanted) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

}  // namespace

int runRender(int argc, char** argv) {
    const char* input = nullptr;
    const char* output = nullptr;
    double seconds = defaultSeconds;
    for (int k = 0; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--help") {
            std::printf("%s"
                        "Renders FILE, or the module embedded in the show when FILE is left out,\n"
                        "to 16-bit stereo PCM at 44100 Hz through the player's own playback path,\n"
                        "as fast as the machine allows. --seconds: how much (default %.1f, the\n"
                        "show's music). A refused module or an unwritable output: the reason on\n"
                        "standard error, exit status 1; wrong usage: exit status 2.\n",
                        usage, defaultSeconds);
            return 0;
        }
        if (argument == "-o" || argument == "--seconds") {
            if (k + 1 == argc) {
                std::fprintf(stderr, "xmtool render: %s needs a value\n%s", argument.c_str(), usage);
                return 2;
            }
            const char* value = argv[++k];
            if (argument == "-o") {
                output = value;
                continue;
            }
            char* end = nullptr;
            seconds = std::strtod(value, &end);
            if (end == value || *end != '\0' || !std::isfinite(seconds) || seconds <= 0 ||
                seconds > maxSeconds) {
                std::fprintf(stderr,
                             "xmtool render: --seconds wants a number above 0 and at most %.0f, "
                             "not '%s'\n",
                             maxSeconds, value);
                return 2;
            }
        } else if (!argument.empty() && argument[0] == '-') {
            std::fprintf(stderr, "xmtool render: unknown option '%s'\n%s", argument.c_str(), usage);
            return 2;
        } else if (input == nullptr) {
            input = argv[k];
        } else {
            std::fprintf(stderr, "xmtool render: one module at a time ('%s')\n%s", argv[k], usage);
            return 2;
        }
    }
    if (output == nullptr) {
        std::fprintf(stderr, "xmtool render: no output file (-o OUT.wav)\n%s", usage);
        return 2;
    }

    // Refuse an unwritable output before spending the time to render.
    std::FILE* out = std::fopen(output, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "xmtool: %s: cannot write: %s\n", output, std::strerror(errno));
        return 1;
    }

    music::Song* song = nullptr;
    if (input != nullptr) {
        moduleio::installDiskFileCallbacks();
        song = music::loadSong(input);
    } else {
        music::setFileCallbacks(music::memoryFileOpen, music::memoryFileClose,
                                music::memoryFileRead, music::memoryFileSeek,
                                music::memoryFileTell);
        song = music::loadSong("0");
    }
    if (song == nullptr) {
        std::fprintf(stderr, "xmtool: %s: %s\n", input != nullptr ? input : "embedded module",
                     music::lastLoadError());
        std::fclose(out);
        std::remove(output);
        return 1;
    }

    const uint32_t frames = uint32_t(std::lround(seconds * music::mixRate));
    std::vector<int16_t> pcm;
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto begin = std::chrono::steady_clock::now();
    const bool rendered =
        offlinerender::renderSong(song, frames, pcm, terminal ? printProgress : nullptr, nullptr);
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    music::freeSong(song);
    if (!rendered) {
        std::fprintf(stderr, "xmtool: %s: playback did not start\n", output);
        std::fclose(out);
        std::remove(output);
        return 1;
    }

    const std::vector<uint8_t> wav = music::wavFile(pcm, music::mixRate);
    const bool written = std::fwrite(wav.data(), 1, wav.size(), out) == wav.size();
    if (std::fclose(out) != 0 || !written) {
        std::fprintf(stderr, "xmtool: %s: cannot write: %s\n", output, std::strerror(errno));
        std::remove(output);
        return 1;
    }
    if (terminal) {
        std::fprintf(stderr, "%s: %.1f s of audio in %.2f s (%.0f x real time)\n", output,
                     frames / double(music::mixRate), wallSeconds,
                     frames / double(music::mixRate) / std::max(wallSeconds, 1e-9));
    }
    return 0;
}
