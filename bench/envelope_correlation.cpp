// Output against a peer: a module rendered by our player and by libopenmpt, and
// the correlation of their short-window RMS envelopes, left and right apart.
// Players agree on loudness over time long before they agree sample by sample.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "bench/agreement_measures.h"
#include "bench/bench_modules.h"
#include "bench/peer_players.h"
#include "bench/wild_layouts.h"
#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace {

// RMS of one side over consecutive windows.
std::vector<double> rmsEnvelope(const std::vector<int16_t>& pcm, int side, uint32_t windowFrames) {
    std::vector<double> envelope;
    const size_t frames = pcm.size() / 2;
    // Frames are interleaved stereo pairs and a trailing partial window is dropped: 1000 frames in
    // 441-frame windows give two values, and the last 118 frames are ignored.
    for (size_t start = 0; start + windowFrames <= frames; start += windowFrames) {
        double sum = 0;
        for (size_t k = start; k < start + windowFrames; ++k) {
            // Side 0 reads the even indices and side 1 the odd ones.
            const double v = pcm[2 * k + size_t(side)];
            sum += v * v;
        }
        // Root of the mean square, so a window held at a constant ±1000 gives 1000.
        envelope.push_back(std::sqrt(sum / windowFrames));
    }
    return envelope;
}

double correlation(const std::vector<double>& a, const std::vector<double>& b) {
    // Only the common prefix is compared, so when the two envelopes differ in length the extra
    // windows of the longer one are left out.
    return agreement::correlation(a.data(), b.data(), std::min(a.size(), b.size()));
}

// False when the module cannot be played by either side or, with `required`
// above 0, when its loudness follows the peer's less closely than that.
bool compare(const std::string& name, const std::vector<uint8_t>& bytes, uint32_t frames,
             uint32_t windowFrames, double required) {
    music::LoadError loadError;
    const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(bytes, nullptr, &loadError);
    // A load failure is reported and returned before the peer is opened, so that module is never
    // rendered by either side.
    if (song == nullptr) {
        std::fprintf(stderr, "%s: ours: %s\n", name.c_str(), loadError.message);
        return false;
    }
    // Ours is sized to `frames` stereo pairs up front, while theirs starts empty and is filled by
    // the peer's render.
    std::vector<int16_t> ours(size_t(frames) * 2), theirs;
    {
        music::Player player(*song);
        player.render(ours.data(), int32_t(frames));
    }
    std::string error;
    std::unique_ptr<peers::PeerPlayer> peer(peers::openOpenmpt(bytes, error));
    if (!peer) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), error.c_str());
        return false;
    }
    // The peer fills `theirs` itself, and rmsEnvelope windows whatever length comes back.
    peer->render(frames, theirs);
    const std::vector<double> oursLeft = rmsEnvelope(ours, 0, windowFrames);
    const std::vector<double> oursRight = rmsEnvelope(ours, 1, windowFrames);
    const std::vector<double> theirsLeft = rmsEnvelope(theirs, 0, windowFrames);
    const std::vector<double> theirsRight = rmsEnvelope(theirs, 1, windowFrames);
    // Straight pairs like sides, and crossed pairs each side of ours with the opposite side of
    // theirs.
    const double straight[2] = {correlation(oursLeft, theirsLeft), correlation(oursRight, theirsRight)};
    const double crossed[2] = {correlation(oursLeft, theirsRight), correlation(oursRight, theirsLeft)};
    std::printf("%-24s %8.4f %8.4f %10.4f %10.4f\n", name.c_str(), straight[0], straight[1], crossed[0],
                crossed[1]);
    // Both sides must follow, in whichever pairing the panning convention gives.
    const double agreement =
        std::max(std::min(straight[0], straight[1]), std::min(crossed[0], crossed[1]));
    // For example, straight {0.90, 0.60} gives 0.60 and crossed {0.95, 0.97} gives 0.95, so the
    // agreement is 0.95 and passes a required value of 0.9.
    if (agreement < required) {
        std::fprintf(stderr, "%s: loudness follows libopenmpt's at %.4f, below %.4f\n", name.c_str(), agreement,
                     required);
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // The defaults are 60 s of audio, 10 ms windows and no required correlation.
    double seconds = 60;
    double windowMs = 10;
    bool wild = false;
    double required = 0;
    std::string writeDirectory;
    std::vector<std::string> files;
    for (int k = 1; k < argc; ++k) {
        // An option that takes a value consumes it only when one follows, so a trailing
        // "--seconds" falls through to the usage branch.
        if (!std::strcmp(argv[k], "--seconds") && k + 1 < argc) {
            seconds = std::atof(argv[++k]);
        } else if (!std::strcmp(argv[k], "--write") && k + 1 < argc) {
            writeDirectory = argv[++k];
        } else if (!std::strcmp(argv[k], "--require") && k + 1 < argc) {
            required = std::atof(argv[++k]);
        } else if (!std::strcmp(argv[k], "--wild")) {
            wild = true;
        } else if (!std::strcmp(argv[k], "--window-ms") && k + 1 < argc) {
            windowMs = std::atof(argv[++k]);
        } else if (argv[k][0] == '-') {
            std::fprintf(stderr,
                         "usage: envelope_correlation [--seconds N] [--window-ms N] [--wild] [--write DIR] [--require R]\n"
                         "                            [FILE.xm...]\n"
                         "Without files: the embedded module and the benchmark modules;\n"
                         "--wild: a busy module in each layout that real songs come in;\n"
                         "--write DIR: also save those modules there, to play them elsewhere;\n"
                         "--require R: fail when a module's correlation falls below R.\n");
            return 2;
        } else {
            files.push_back(argv[k]);
        }
    }
    // atof yields 0 for text that is not a number, so such a value is rejected here as well.
    if (seconds <= 0 || windowMs <= 0) {
        std::fprintf(stderr, "envelope_correlation: --seconds and --window-ms must be positive\n");
        return 2;
    }
    // The rate is fixed at 44100 Hz: 60 s gives 2,646,000 frames, and 10 ms gives 441-frame
    // windows, with a floor of 1 frame for very small windows.
    const uint32_t frames = uint32_t(seconds * 44100);
    const uint32_t windowFrames = uint32_t(std::max(1.0, windowMs * 44.1));
    std::printf("correlation of %.0f ms RMS envelopes over %.0f s, ours against libopenmpt\n"
                "(linear interpolation, full stereo separation); 1 is identical loudness;\n"
                "the last two columns pair each side of ours with the other side of theirs\n\n",
                windowMs, seconds);
    // Our player's panning runs the other way round from the XM convention (255
    // is fully left), so the sides are also compared crossed over.
    std::printf("%-24s %8s %8s %10s %10s\n", "module", "left", "right", "L vs R", "R vs L");
    bool ok = true;
    // The built-in modules run only when no files are named, and --wild picks which set is used.
    if (files.empty()) {
        const std::vector<benchmodules::NamedModule> modules =
            wild ? benchmodules::wildLayoutModules() : benchmodules::benchmarkModules();
        for (const benchmodules::NamedModule& module : modules) {
            if (!writeDirectory.empty()) {
                std::ofstream out(writeDirectory + "/" + module.name + ".xm", std::ios::binary);
                out.write(reinterpret_cast<const char*>(module.bytes.data()), std::streamsize(module.bytes.size()));
                // A failed write is only reported and does not change the exit status.
                if (!out) std::fprintf(stderr, "cannot write %s in %s\n", module.name.c_str(), writeDirectory.c_str());
            }
            // compare is called before `ok` is read, so every module still runs and prints its row
            // after an earlier one fails.
            ok = compare(module.name, module.bytes, frames, windowFrames, required) && ok;
        }
    }
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                         std::istreambuf_iterator<char>()};
        // Only a failed stream that also yielded no bytes counts as unreadable; everything else
        // goes to compare, which reports modules that fail to load.
        if (!in && bytes.empty()) {
            std::fprintf(stderr, "%s: cannot read\n", file.c_str());
            ok = false;
            continue;
        }
        ok = compare(file, bytes, frames, windowFrames, required) && ok;
    }
    // The exit status is 0 when every module passed, 1 on any failure, and 2 for usage errors
    // returned above.
    return ok ? 0 : 1;
}
