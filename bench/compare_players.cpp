// Render speed against the peers: each module rendered to memory by our player
// (the pull call) in each of its profiles, libxmp and libopenmpt, in one run;
// then the whole programs a user runs (xmtool render in each profile, xmp,
// openmpt123) writing the song to a WAV file, by the wall clock. Prints times
// real time and each profile's ratio to each peer.
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fcntl.h>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_modules.h"
#include "bench/peer_players.h"
#include "music/player.h"
#include "music/profile.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace {

constexpr double rate = 44100.0;

// Ours in both profiles, side by side: the show's subset and the tracker's
// whole effect set cost different amounts of work.
constexpr music::Profile profiles[2] = {music::Profile::show, music::Profile::tracker};

// Wall-clock and processor seconds (all threads of the process).
struct Seconds {
    double wall = 1e30;
    double cpu = 1e30;
};

struct Stopwatch {
    std::chrono::steady_clock::time_point wallStart = std::chrono::steady_clock::now();
    double cpuStart = processorSeconds();

    static double processorSeconds() {
        timespec now{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
        return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
    }
    // Keeps the best of each, since the machine is shared: the least disturbed
    // run is the nearest to what the player can do.
    void keepBest(Seconds& best) const {
        best.wall = std::min(
            best.wall,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
        best.cpu = std::min(best.cpu, processorSeconds() - cpuStart);
    }
};

Seconds oursSeconds(const std::vector<uint8_t>& bytes, uint32_t frames, music::Profile profile,
                    int repetitions) {
    Seconds best;
    std::vector<int16_t> pcm;
    for (int r = 0; r < repetitions; ++r) {
        music::LoadError error;
        const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(bytes, nullptr, &error);
        if (song == nullptr) {
            std::fprintf(stderr, "ours: %s\n", error.message);
            return {};
        }
        const Stopwatch watch;
        pcm.resize(size_t(frames) * 2);
        music::Player player(*song, music::defaultMixRate, profile);
        player.render(pcm.data(), int32_t(frames));
        watch.keepBest(best);
    }
    return best;
}

Seconds peerSeconds(peers::PeerPlayer* (*open)(const std::vector<uint8_t>&, std::string&),
                    const std::vector<uint8_t>& bytes, uint32_t frames, int repetitions) {
    Seconds best;
    std::vector<int16_t> pcm;
    pcm.reserve(size_t(frames) * 2);
    for (int r = 0; r < repetitions; ++r) {
        std::string error;
        std::unique_ptr<peers::PeerPlayer> player(open(bytes, error));
        if (!player) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return {};
        }
        const Stopwatch watch;
        player->render(frames, pcm);
        watch.keepBest(best);
    }
    return best;
}

extern "C" char** environ;

// Runs a program to its end with its output thrown away; the wall-clock
// seconds from start to exit, or a huge number when it fails.
double programSeconds(const std::vector<std::string>& arguments) {
    std::vector<char*> argv;
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (spawned != 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "compare_players: %s failed\n", arguments[0].c_str());
        return 1e30;
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Seconds of 16-bit stereo 44100 Hz audio in a WAV file with a 44-byte header.
double wavSeconds(const std::string& path) {
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || status.st_size < 44) return 0;
    return double(status.st_size - 44) / (rate * 4);
}

// Each program with its default settings but for linear interpolation at
// 44100 Hz, 16-bit, as the in-memory comparison: the song to its end into a file.
// xmtool runs once per profile, each measuring the song in its own profile.
constexpr int programCount = 4;  // xmtool --profile show, xmtool --profile tracker, xmp, openmpt123
struct ProgramRow {
    std::string name;
    double seconds[programCount] = {1e30, 1e30, 1e30, 1e30};  // wall clock
    double audio[programCount] = {};                          // seconds of song each wrote
};

ProgramRow comparePrograms(const benchmodules::NamedModule& module, const std::string& directory,
                           int repetitions) {
    ProgramRow row{module.name};
    const std::string input = directory + "/" + module.name + ".xm";
    std::FILE* file = std::fopen(input.c_str(), "wb");
    if (file == nullptr) return row;
    std::fwrite(module.bytes.data(), 1, module.bytes.size(), file);
    std::fclose(file);
    const std::string outputs[programCount] = {directory + "/show.wav", directory + "/tracker.wav",
                                               directory + "/xmp.wav", directory + "/openmpt.wav"};
    const std::vector<std::string> commands[programCount] = {
        {MORROWFADE_XMTOOL, "render", input, "-o", outputs[0], "--profile", "show"},
        {MORROWFADE_XMTOOL, "render", input, "-o", outputs[1], "--profile", "tracker"},
        {"xmp", "--nocmd", "--norc", "-q", "-i", "linear", "-f", "44100", "-o", outputs[2], input},
        {"openmpt123", "--batch", "-q", "--samplerate", "44100", "--filter", "2", "--no-float",
         "--force", "-o", outputs[3], input},
    };
    for (int r = 0; r < repetitions; ++r) {
        for (int p = 0; p < programCount; ++p) {
            row.seconds[p] = std::min(row.seconds[p], programSeconds(commands[p]));
            row.audio[p] = wavSeconds(outputs[p]);
        }
    }
    for (const std::string& output : outputs) std::remove(output.c_str());
    std::remove(input.c_str());
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int repetitions = 7;
    for (int k = 1; k < argc; ++k) {
        if (!std::strcmp(argv[k], "--seconds") && k + 1 < argc) {
            seconds = std::atof(argv[++k]);
        } else if (!std::strcmp(argv[k], "--repeat") && k + 1 < argc) {
            repetitions = std::atoi(argv[++k]);
        } else {
            std::fprintf(stderr, "usage: compare_players [--seconds N] [--repeat N]\n");
            return 2;
        }
    }
    if (seconds <= 0 || repetitions < 1) {
        std::fprintf(stderr, "compare_players: --seconds and --repeat must be positive\n");
        return 2;
    }
    const uint32_t frames = uint32_t(seconds * rate);
    std::printf("render of %.0f s at 44100 Hz, 16-bit stereo, linear interpolation, to memory;\n"
                "best of %d runs, in times real time (higher is faster)\n",
                seconds, repetitions);
    struct Row {
        std::string name;
        Seconds ours[2], xmp, openmpt;  // ours in the order of `profiles`
    };
    std::vector<Row> rows;
    for (const benchmodules::NamedModule& module : benchmodules::benchmarkModules()) {
        // The players take turns, one run each, so that a busy spell of the
        // machine falls on all of them alike.
        Row row{module.name, {}, {}, {}};
        for (int r = 0; r < repetitions; ++r) {
            const Seconds show = oursSeconds(module.bytes, frames, profiles[0], 1);
            const Seconds tracker = oursSeconds(module.bytes, frames, profiles[1], 1);
            const Seconds xmp = peerSeconds(peers::openXmp, module.bytes, frames, 1);
            const Seconds openmpt = peerSeconds(peers::openOpenmpt, module.bytes, frames, 1);
            if (show.cpu > 1e29 || tracker.cpu > 1e29 || xmp.cpu > 1e29 || openmpt.cpu > 1e29) return 1;
            for (auto [best, run] : {std::pair{&row.ours[0], show}, std::pair{&row.ours[1], tracker},
                                     std::pair{&row.xmp, xmp}, std::pair{&row.openmpt, openmpt}}) {
                best->wall = std::min(best->wall, run.wall);
                best->cpu = std::min(best->cpu, run.cpu);
            }
        }
        rows.push_back(row);
    }
    // Processor time is the work each player does; wall-clock time adds, for
    // ours, the waits of a real-time design (the feeder rests 5 ms between
    // passes, a stop looks for the feeder's end every 10 ms) and, for everyone,
    // whatever else the machine runs.
    bool ahead[2] = {true, true};
    for (const bool cpu : {true, false}) {
        std::printf("\n%s\n%-12s %8s %8s %8s %10s %12s %12s %16s %16s\n",
                    cpu ? "by processor time" : "by wall-clock time", "module", "show", "tracker",
                    "libxmp", "libopenmpt", "show/libxmp", "tracker/xmp", "show/libopenmpt",
                    "tracker/openmpt");
        for (const Row& row : rows) {
            double ours[2];
            for (int p = 0; p < 2; ++p) ours[p] = seconds / (cpu ? row.ours[p].cpu : row.ours[p].wall);
            const double xmp = seconds / (cpu ? row.xmp.cpu : row.xmp.wall);
            const double openmpt = seconds / (cpu ? row.openmpt.cpu : row.openmpt.wall);
            std::printf("%-12s %7.0fx %7.0fx %7.0fx %9.0fx %12.2f %12.2f %16.2f %16.2f\n",
                        row.name.c_str(), ours[0], ours[1], xmp, openmpt, ours[0] / xmp,
                        ours[1] / xmp, ours[0] / openmpt, ours[1] / openmpt);
            for (int p = 0; p < 2 && cpu; ++p) ahead[p] = ahead[p] && ours[p] > xmp && ours[p] > openmpt;
        }
    }
    for (int p = 0; p < 2; ++p) {
        std::printf("%sby processor time, ours in the %s profile is %s of both peers on every module\n",
                    p == 0 ? "\n" : "", music::profileName(profiles[p]), ahead[p] ? "ahead" : "NOT ahead");
    }

    // What a user meets: the whole program, start to exit, default settings.
    char directory[] = "/tmp/compare-players-XXXXXX";
    if (mkdtemp(directory) == nullptr) return 1;
    std::printf("\nwhole programs writing the song to its end to a WAV file, by the wall clock;\n"
                "best of %d runs, in times real time; xmtool render --profile show and tracker\n"
                "%-12s %8s %8s %8s %8s %11s %9s %12s %9s %12s\n",
                repetitions, "module", "song", "show", "tracker", "xmp", "openmpt123", "show/xmp",
                "show/openmpt", "track/xmp", "track/openmpt");
    // What the player is held to: 1.5 times xmp's speed and 2.5 times openmpt123's.
    bool fastEnough[2] = {true, true};
    for (const benchmodules::NamedModule& module : benchmodules::benchmarkModules()) {
        const ProgramRow row = comparePrograms(module, directory, repetitions);
        double speed[programCount];
        for (int p = 0; p < programCount; ++p) speed[p] = row.audio[p] / row.seconds[p];
        const double xmp = speed[2];
        const double openmpt = speed[3];
        std::printf("%-12s %7.1fs %7.0fx %7.0fx %7.0fx %10.0fx %9.2f %12.2f %9.2f %12.2f\n",
                    row.name.c_str(), row.audio[1], speed[0], speed[1], xmp, openmpt, speed[0] / xmp,
                    speed[0] / openmpt, speed[1] / xmp, speed[1] / openmpt);
        for (int p = 0; p < 2; ++p)
            fastEnough[p] = fastEnough[p] && speed[p] >= 1.5 * xmp && speed[p] >= 2.5 * openmpt;
        // The tracker profile measures the song as the peers do; the show's
        // subset may end it elsewhere.
        if (std::abs(row.audio[0] - row.audio[1]) > 0.5) {
            std::printf("%-12s (the show profile's song: %.1f s)\n", "", row.audio[0]);
        }
        if (std::abs(row.audio[2] - row.audio[1]) > 0.5 || std::abs(row.audio[3] - row.audio[1]) > 0.5) {
            std::printf("%-12s (songs of different lengths: xmp %.1f s, openmpt123 %.1f s)\n", "",
                        row.audio[2], row.audio[3]);
        }
    }
    rmdir(directory);
    for (int p = 0; p < 2; ++p) {
        std::printf("%swhole programs: xmtool in the %s profile is %s 1.5x xmp and 2.5x openmpt123 "
                    "on every module\n",
                    p == 0 ? "\n" : "", music::profileName(profiles[p]),
                    fastEnough[p] ? "at least" : "NOT at least");
    }
    return 0;
}
