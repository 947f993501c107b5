// xmtool render: a module (or the embedded one) to a 16-bit stereo WAV file,
// pulled from the player block by block and written as it comes.
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "music/player.h"
#include "music/song_length.h"
#include "music/wav_file.h"
#include "platform/output_file.h"
#include "platform/process.h"
#include "tools/xmtool/commands.h"
#include "tools/xmtool/module_file.h"
#include "tools/xmtool/option_once.h"
#include "tools/xmtool/profile_option.h"

namespace {

// A WAV file counts its bytes in 32 bits: a little over 6.7 hours of output.
constexpr double maxSeconds = 6 * 3600.0;
constexpr long maxLoops = 1000;
constexpr int32_t chunkFrames = 1 << 15;
constexpr int32_t mixRate = music::defaultMixRate;

const char* const usage =
    "usage: xmtool render [FILE] -o OUT.wav|- [--seconds N | --loops N] [--profile show|tracker]\n";

void printProgress(int64_t done, int64_t wanted) {
    std::fprintf(stderr, "\rrendering: %6.1f s of %.1f s", double(done) / mixRate,
                 double(wanted) / mixRate);
    if (done == wanted) std::fprintf(stderr, "\n");
    std::fflush(stderr);
}

struct RenderOptions {
    const char* input = nullptr;
    const char* output = nullptr;
    double seconds = 0;  // 0: to the song's end
    long loops = 0;
    music::Profile profile = defaultProfile;
    bool secondsGiven = false;
    bool loopsGiven = false;
};

// 0 when the options are usable, else the exit code (after the message).
int parseOptions(int argc, char** argv, RenderOptions& options) {
    std::set<std::string> given;
    for (int k = 0; k < argc; ++k) {
        const std::string argument = argv[k];
        if (argument == "--profile" || argument == "-o" || argument == "--seconds" || argument == "--loops") {
            if (!firstTimeGiven("render", argument, given)) return 2;
        }
        if (argument == "--profile") {
            if (!readProfileOption("render", k + 1 < argc ? argv[++k] : nullptr, options.profile)) return 2;
        } else if (argument == "-o" || argument == "--seconds" || argument == "--loops") {
            if (k + 1 == argc) {
                std::fprintf(stderr, "xmtool render: %s needs a value\n%s", argument.c_str(), usage);
                return 2;
            }
            const char* value = argv[++k];
            if (argument == "-o") {
                options.output = value;
                continue;
            }
            char* end = nullptr;
            if (argument == "--seconds") {
                options.seconds = std::strtod(value, &end);
                options.secondsGiven = true;
                if (end == value || *end != '\0' || std::isnan(options.seconds)) {
                    std::fprintf(stderr, "xmtool render: --seconds wants a number of seconds, not '%s'\n", value);
                    return 2;
                }
                if (options.seconds <= 0) {
                    std::fprintf(stderr, "xmtool render: --seconds %s: the time must be above 0\n", value);
                    return 2;
                }
                if (options.seconds > maxSeconds) {
                    std::fprintf(stderr,
                                 "xmtool render: --seconds %s: at most %.0f (6 hours), as much as a WAV file "
                                 "holds\n",
                                 value, maxSeconds);
                    return 2;
                }
            } else {
                errno = 0;
                options.loops = std::strtol(value, &end, 10);
                options.loopsGiven = true;
                if (end == value || *end != '\0') {
                    std::fprintf(stderr, "xmtool render: --loops wants a whole number, not '%s'\n", value);
                    return 2;
                }
                if (errno == ERANGE || options.loops < 0 || options.loops > maxLoops) {
                    std::fprintf(stderr, "xmtool render: --loops %s: a whole number from 0 to %ld\n", value,
                                 maxLoops);
                    return 2;
                }
            }
        } else if (argument.size() > 1 && argument[0] == '-') {
            std::fprintf(stderr, "xmtool render: unknown option '%s'\n%s", argument.c_str(), usage);
            return 2;
        } else if (options.input == nullptr) {
            options.input = argv[k];
        } else {
            std::fprintf(stderr, "xmtool render: one module at a time ('%s')\n%s", argv[k], usage);
            return 2;
        }
    }
    if (options.output == nullptr) {
        std::fprintf(stderr, "xmtool render: no output file (-o OUT.wav, or -o - for standard output)\n%s",
                     usage);
        return 2;
    }
    // The output is WAV whatever its name says: a name that says another
    // format would hold data its readers cannot take. A name without an
    // extension (a device such as /dev/null) says nothing.
    std::string extension = std::filesystem::path(options.output).extension().string();
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    if (!extension.empty() && extension != ".wav") {
        std::fprintf(stderr, "xmtool render: -o %s: render writes WAV; name the file .wav\n", options.output);
        return 2;
    }
    if (options.secondsGiven && options.loopsGiven) {
        std::fprintf(stderr, "xmtool render: --seconds and --loops do not go together\n%s", usage);
        return 2;
    }
    return 0;
}

// The frames to render: what --seconds says, or the song to its end and the
// loop as many more times as --loops says.
int64_t framesToRender(const music::Song& song, const RenderOptions& options) {
    const int64_t most = int64_t(maxSeconds * mixRate);
    if (options.secondsGiven) return std::llround(options.seconds * mixRate);
    const music::SongLength length = music::measureSongLength(song, mixRate, options.profile);
    if (length.capped) {
        std::fprintf(stderr,
                     "xmtool: %s: the song does not come back to a row it played within %lld "
                     "hours; rendering that much (--seconds N renders N seconds)\n",
                     moduleName(options.input), (long long)(music::songLengthLimitSeconds / 3600));
    }
    const int64_t loopFrames = length.frames - length.loopStartFrames;
    const int64_t frames = length.frames + options.loops * loopFrames;
    if (frames > most) {
        std::fprintf(stderr, "xmtool: %s: %s is longer than a WAV file holds; rendering %.0f s\n",
                     moduleName(options.input), formatDuration(frames, mixRate).c_str(), maxSeconds);
        return most;
    }
    return frames;
}

}  // namespace

int runRender(int argc, char** argv) {
    for (int k = 0; k < argc; ++k) {
        if (std::strcmp(argv[k], "--help") == 0) {
            std::printf("%s"
                        "Renders FILE, or the module embedded in the show when FILE is left out,\n"
                        "to 16-bit stereo PCM at 44100 Hz with the player, as fast as the machine\n"
                        "allows. By default the song plays to its end: until the order list ends\n"
                        "or jumps back to a row already played. --loops N then plays its loop N\n"
                        "more times; --seconds N renders N seconds instead. -o - writes the WAV\n"
                        "to standard output. A refused module or an unwritable output: the reason\n"
                        "on standard error, exit status 1; wrong usage: exit status 2. An existing\n"
                        "OUT.wav is replaced only by a complete render; a device such as /dev/null\n"
                        "is written in place.\n"
                        "The song's end is measured in the chosen profile: the tracker's loops,\n"
                        "jumps and delays move it.\n%s",
                        usage, profileHelp);
            return 0;
        }
    }
    RenderOptions options;
    if (const int status = parseOptions(argc, argv, options)) return status;

    const bool toStandardOutput = std::strcmp(options.output, "-") == 0;
    // Megabytes of samples would flood the terminal and scramble its state.
    if (toStandardOutput && isatty(STDOUT_FILENO) == 1) {
        std::fprintf(stderr, "xmtool render: standard output is a terminal; pipe it on or name a file\n");
        return 2;
    }
    // The module first: a refused module leaves the output as it was.
    const SongPtr song = loadModuleForCommand(options.input);
    if (!song) return 1;

    // An existing file is replaced only by a complete render: the WAV is written
    // beside it and renamed over it at the end. Opening it now refuses an
    // unwritable place before the time to render is spent. From here on an
    // end request takes the unfinished output away before the process ends
    // as the request says.
    platform::catchEndRequests();
    platform::OutputFile output;
    const platform::OutputFileGuard abandonUnlessCommitted(output);
    const bool terminal = isatty(fileno(stderr)) != 0;
    const auto endInterrupted = [&] {
        platform::abandonOutputFile(output);
        if (!toStandardOutput) {
            std::fprintf(stderr, "%sxmtool: %s: interrupted; nothing was written\n", terminal ? "\n" : "",
                         options.output);
        } else if (platform::endRequest() != SIGPIPE) {
            std::fprintf(stderr, "%sxmtool: interrupted\n", terminal ? "\n" : "");
        }
        // Ends as the request says.
        platform::exitProcess(1);
    };
    std::string why;
    if (!toStandardOutput && !platform::openOutputFile(options.output, output, why)) {
        if (platform::endRequest() != 0) endInterrupted();
        std::fprintf(stderr, "xmtool: %s: cannot write: %s\n", options.output, why.c_str());
        return 1;
    }
    std::FILE* out = toStandardOutput ? stdout : output.stream;

    const auto begin = std::chrono::steady_clock::now();
    const int64_t frames = framesToRender(*song, options);
    music::Player player(*song, mixRate, options.profile);
    std::vector<int16_t> pcm(size_t(chunkFrames) * 2);
    std::vector<uint8_t> bytes = music::wavHeader(uint32_t(frames), mixRate);
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    for (int64_t done = 0; done < frames && written && platform::endRequest() == 0;) {
        const int32_t run = int32_t(std::min<int64_t>(chunkFrames, frames - done));
        player.render(pcm.data(), run);
        const size_t count = size_t(run) * 2;
        if constexpr (std::endian::native == std::endian::little) {
            // The samples are the file's bytes already.
            written = std::fwrite(pcm.data(), sizeof(int16_t), count, out) == count;
        } else {
            bytes.clear();
            music::appendWavData(bytes, pcm.data(), count);
            written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
        }
        done += run;
        if (terminal && (done == frames || done % (chunkFrames * 32) == 0)) printProgress(done, frames);
    }
    const double wallSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    if (std::fflush(out) != 0) written = false;
    if (!written) why = std::strerror(errno);
    // A write that failed as the request came (a reader gone from standard
    // output) is the request's doing, and so is the end.
    if (platform::endRequest() != 0) endInterrupted();
    if (written && !toStandardOutput) written = platform::commitOutputFile(output, why);
    if (!written) {
        std::fprintf(stderr, "xmtool: %s: cannot write: %s\n", options.output, why.c_str());
        return 1;
    }
    if (terminal) {
        std::fprintf(stderr, "%s: %s of audio in %.2f s (%.0f x real time)\n", options.output,
                     formatDuration(frames, mixRate).c_str(), wallSeconds,
                     double(frames) / mixRate / std::max(wallSeconds, 1e-9));
    }
    return 0;
}
