// Render speed against the peers: each module rendered to memory by our player
// (its own playback path, on the offline device), libxmp and libopenmpt, in one
// run; prints times real time and our ratio to each peer.
#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_modules.h"
#include "bench/peer_players.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace {

constexpr double rate = 44100.0;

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

Seconds oursSeconds(const std::vector<uint8_t>& bytes, uint32_t frames, int repetitions) {
    Seconds best;
    std::vector<int16_t> pcm;
    for (int r = 0; r < repetitions; ++r) {
        music::Song* song = moduleio::loadSongFromBytes(bytes);
        if (song == nullptr) {
            std::fprintf(stderr, "ours: %s\n", music::lastLoadError());
            return {};
        }
        const Stopwatch watch;
        pcm.resize(size_t(frames) * 2);
        music::Player player(*song);
        player.render(pcm.data(), int32_t(frames));
        watch.keepBest(best);
        music::freeSong(song);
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
        Seconds ours, xmp, openmpt;
    };
    std::vector<Row> rows;
    for (const benchmodules::NamedModule& module : benchmodules::benchmarkModules()) {
        // The players take turns, one run each, so that a busy spell of the
        // machine falls on all of them alike.
        Row row{module.name, {}, {}, {}};
        for (int r = 0; r < repetitions; ++r) {
            const Seconds ours = oursSeconds(module.bytes, frames, 1);
            const Seconds xmp = peerSeconds(peers::openXmp, module.bytes, frames, 1);
            const Seconds openmpt = peerSeconds(peers::openOpenmpt, module.bytes, frames, 1);
            if (ours.cpu > 1e29 || xmp.cpu > 1e29 || openmpt.cpu > 1e29) return 1;
            for (auto [best, run] : {std::pair{&row.ours, ours}, std::pair{&row.xmp, xmp},
                                     std::pair{&row.openmpt, openmpt}}) {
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
    bool ahead = true;
    for (const bool cpu : {true, false}) {
        std::printf("\n%s\n%-12s %10s %10s %11s %12s %15s\n",
                    cpu ? "by processor time" : "by wall-clock time", "module", "ours", "libxmp",
                    "libopenmpt", "ours/libxmp", "ours/libopenmpt");
        for (const Row& row : rows) {
            const double ours = seconds / (cpu ? row.ours.cpu : row.ours.wall);
            const double xmp = seconds / (cpu ? row.xmp.cpu : row.xmp.wall);
            const double openmpt = seconds / (cpu ? row.openmpt.cpu : row.openmpt.wall);
            std::printf("%-12s %9.0fx %9.0fx %10.0fx %12.2f %15.2f\n", row.name.c_str(), ours, xmp,
                        openmpt, ours / xmp, ours / openmpt);
            if (cpu) ahead = ahead && ours > xmp && ours > openmpt;
        }
    }
    std::printf("\nby processor time, ours is %s of both peers on every module\n",
                ahead ? "ahead" : "NOT ahead");
    return 0;
}
