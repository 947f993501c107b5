// Render speed against the peers: each module rendered to memory by our player
// (its own playback path, on the offline device), libxmp and libopenmpt, in one
// run; prints times real time and our ratio to each peer.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_modules.h"
#include "bench/peer_players.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/offline_render/offline_render.h"

namespace {

constexpr double rate = 44100.0;

double secondsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
}

// Best of the repetitions: the machine is shared, and the least disturbed run
// is the nearest to what each player can do.
double oursSeconds(const std::vector<uint8_t>& bytes, uint32_t frames, int repetitions) {
    double best = 1e30;
    std::vector<int16_t> pcm;
    for (int r = 0; r < repetitions; ++r) {
        music::Song* song = moduleio::loadSongFromBytes(bytes);
        if (song == nullptr) {
            std::fprintf(stderr, "ours: %s\n", music::lastLoadError());
            return -1;
        }
        const auto begin = std::chrono::steady_clock::now();
        const bool rendered = offlinerender::renderSong(song, frames, pcm);
        best = std::min(best, secondsSince(begin));
        music::freeSong(song);
        if (!rendered) return -1;
    }
    return best;
}

double peerSeconds(peers::PeerPlayer* (*open)(const std::vector<uint8_t>&, std::string&),
                   const std::vector<uint8_t>& bytes, uint32_t frames, int repetitions) {
    double best = 1e30;
    std::vector<int16_t> pcm;
    pcm.reserve(size_t(frames) * 2);
    for (int r = 0; r < repetitions; ++r) {
        std::string error;
        std::unique_ptr<peers::PeerPlayer> player(open(bytes, error));
        if (!player) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return -1;
        }
        const auto begin = std::chrono::steady_clock::now();
        player->render(frames, pcm);
        best = std::min(best, secondsSince(begin));
    }
    return best;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 60;
    int repetitions = 3;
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
                "best of %d runs, in times real time (higher is faster)\n\n",
                seconds, repetitions);
    std::printf("%-12s %10s %10s %11s %12s %15s\n", "module", "ours", "libxmp", "libopenmpt",
                "ours/libxmp", "ours/libopenmpt");
    bool ahead = true;
    for (const benchmodules::NamedModule& module : benchmodules::benchmarkModules()) {
        const double ours = oursSeconds(module.bytes, frames, repetitions);
        const double xmp = peerSeconds(peers::openXmp, module.bytes, frames, repetitions);
        const double openmpt = peerSeconds(peers::openOpenmpt, module.bytes, frames, repetitions);
        if (ours <= 0 || xmp <= 0 || openmpt <= 0) return 1;
        const double oursRate = seconds / ours, xmpRate = seconds / xmp, openmptRate = seconds / openmpt;
        std::printf("%-12s %9.0fx %9.0fx %10.0fx %12.2f %15.2f\n", module.name.c_str(), oursRate,
                    xmpRate, openmptRate, oursRate / xmpRate, oursRate / openmptRate);
        ahead = ahead && oursRate > xmpRate && oursRate > openmptRate;
    }
    std::printf("\n%s\n", ahead ? "ours is ahead of both peers on every module"
                                : "ours is NOT ahead of both peers on every module");
    return 0;
}
