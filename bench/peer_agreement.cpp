// peer-agreement: how closely our player follows libopenmpt and libxmp on whole
// songs. One row a module: the song's length in each player, the loudness and
// band measures of ours against each peer with the peers against each other
// beside them, and where ours first departs while the peers agree.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/agreement_measures.h"
#include "bench/agreement_plot.h"
#include "bench/departure.h"
#include "bench/song_renders.h"

namespace {

using namespace agreement;

// The defaults use the tracker profile, write no plots and look for the departing channel; main
// overrides them from the flags.
struct Options {
    music::Profile profile = music::Profile::tracker;
    std::string plotDirectory;
    bool findChannel = true;
    std::vector<std::string> files;
};

// Strips the directory and then the last extension, so "mods/a.song.xm" gives "a.song". A dot at
// the start, as in ".xm", keeps the whole name, so a leading dot never leaves the name empty.
std::string baseName(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// Prints one row for the module at path and, when a plot directory is set, writes its plot.
// Returns false after a message on stderr when the file gives no bytes, a player refuses it, the
// channel search fails or the plot cannot be written.
bool compareFile(const std::string& path, const Options& options) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string name = baseName(path);
    // A file that cannot be opened and a file of zero bytes both come out as no bytes, so both
    // report "cannot read".
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: cannot read\n", path.c_str());
        return false;
    }
    std::string error;
    SongFacts facts;
    if (!songFacts(bytes, options.profile, facts, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    // libopenmpt's length decides how much is compared: a song of ours that
    // ends early repeats, and the measures show it.
    const double seconds = facts.seconds[openmpt] > 0 ? facts.seconds[openmpt] : facts.seconds[ours];
    std::vector<int16_t> pcm[sideCount];
    // The frame count is the seconds times sampleRate, truncated: 92.4 s at 44100 Hz gives 4074840
    // frames, and -1 plays every channel.
    if (!renderSides(bytes, options.profile, uint32_t(seconds * sampleRate), -1, pcm, error)) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
        return false;
    }
    Measured m[sideCount];
    // Each side is measured once, and the same measures feed the departure search, the printed row
    // and the plot.
    for (int s = 0; s < sideCount; ++s) m[s] = measure(pcm[s]);

    std::string departs = "none";
    // A negative second means no departure was found, and the row keeps "none".
    const int32_t second = firstDepartingSecond(m);
    if (second >= 0) {
        departs = "at " + std::to_string(second) + " s";
        if (options.findChannel) {
            double offsetDb[sideCount];
            // The offsets are taken from the whole-song measures and passed to departingChannel
            // with the departing second.
            levelOffsets(m, offsetDb);
            const int32_t channel = departingChannel(bytes, options.profile, facts.channelCount, second, offsetDb, error);
            // A failure here is known by a non-empty error, not by the channel: a negative channel
            // with no error prints "channel ?".
            if (!error.empty()) {
                std::fprintf(stderr, "%s: %s\n", path.c_str(), error.c_str());
                return false;
            }
            // Channels are printed counting from 1, so channel 0 shows as "channel 1".
            departs += channel >= 0 ? ", channel " + std::to_string(channel + 1) : ", channel ?";
        }
    }
    // Each measure is printed as ours against libopenmpt, then ours against libxmp, then the peers
    // against each other in parentheses, in the column order of the headings printed in main.
    std::printf("%-24s %7.2f %7.2f %7.2f   %6.3f %6.3f (%5.3f)   %6.3f %6.3f (%5.3f)   %s\n", name.c_str(),
                facts.seconds[ours], facts.seconds[openmpt], facts.seconds[xmp], loudnessAgreement(m[ours], m[openmpt]),
                loudnessAgreement(m[ours], m[xmp]), loudnessAgreement(m[openmpt], m[xmp]),
                bandAgreement(m[ours], m[openmpt]), bandAgreement(m[ours], m[xmp]), bandAgreement(m[openmpt], m[xmp]),
                departs.c_str());
    if (!options.plotDirectory.empty()) {
        const std::string plot = options.plotDirectory + "/" + name + ".png";
        if (!writeAgreementPlot(plot, m)) {
            std::fprintf(stderr, "%s: cannot write %s\n", path.c_str(), plot.c_str());
            return false;
        }
    }
    // Flushing after each row makes every song's row appear as soon as it is done, even when
    // stdout is a pipe.
    std::fflush(stdout);
    return true;
}

void usage() {
    std::fprintf(stderr,
                 "usage: peer_agreement [--profile show|tracker] [--plot DIR] [--no-channel] FILE...\n"
                 "Each module played whole by ours, libopenmpt and libxmp (44100 Hz, 16-bit stereo,\n"
                 "linear interpolation) for libopenmpt's length of the song.\n"
                 "--plot DIR: a PNG per song: loudness of ours (black), libopenmpt (blue), libxmp\n"
                 "            (orange); below, red where ours departs from peers that agree, grey\n"
                 "            where the peers' bands differ; a faint line every 10 s.\n"
                 "--no-channel: do not play each channel alone to find the one that departs.\n");
}

}  // namespace

// Flags and files may come in any order. The exit status is 2 for bad usage, 1 when the plot
// directory cannot be made or any file fails, and 0 otherwise.
int main(int argc, char** argv) {
    Options options;
    for (int k = 1; k < argc; ++k) {
        // A value flag given as the last argument fails the k + 1 < argc test, reaches the "-"
        // branch and prints usage.
        if (!std::strcmp(argv[k], "--profile") && k + 1 < argc) {
            if (!music::parseProfile(argv[++k], options.profile)) {
                usage();
                return 2;
            }
        } else if (!std::strcmp(argv[k], "--plot") && k + 1 < argc) {
            options.plotDirectory = argv[++k];
        } else if (!std::strcmp(argv[k], "--no-channel")) {
            options.findChannel = false;
        } else if (argv[k][0] == '-') {
            usage();
            return 2;
        } else {
            options.files.push_back(argv[k]);
        }
    }
    if (options.files.empty()) {
        usage();
        return 2;
    }
    std::error_code made;
    // create_directories also returns false when the directory already exists, so only a set error
    // code counts as a failure.
    if (!options.plotDirectory.empty() && !std::filesystem::create_directories(options.plotDirectory, made) && made) {
        std::fprintf(stderr, "peer_agreement: cannot make %s\n", options.plotDirectory.c_str());
        return 1;
    }
    std::printf("profile %s; length in s; loudness and bands are correlations, 1 = the same;\n"
                "(peers) is libopenmpt against libxmp; 'departs' is the first second where ours\n"
                "leaves both peers while they agree, and the channel that does it alone\n\n",
                music::profileName(options.profile));
    std::printf("%-24s %7s %7s %7s   %-22s   %-22s   %s\n", "song", "ours", "openmpt", "xmp",
                "loudness: openmpt xmp", "bands: openmpt xmp", "departs");
    bool ok = true;
    // compareFile comes before the && so that one failed file never stops the remaining files from
    // being compared.
    for (const std::string& file : options.files) ok = compareFile(file, options) && ok;
    return ok ? 0 : 1;
}
