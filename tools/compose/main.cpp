// compose: writes Morrowfade's tune as an XM module, from the score and the
// synthesised instruments; the same source always gives the same bytes.
#include "tools/compose/tune.h"
#include "tools/compose/tune_module.h"
#include "tools/xmwriter/xm_writer.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Returns 0 when help was asked for on stdout and 2 for any argument error on stderr, so the exit
// code tells a request for help from a mistake.
int usage(FILE* to) {
    std::fputs("usage: compose [-o] OUT.xm\n"
               "Writes the show's tune, composed and synthesised in code, as an XM module.\n",
               to);
    return to == stdout ? 0 : 2;
}

}  // namespace

int main(int argc, char** argv) {
    const char* outPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) return usage(stdout);
        // A "-o" with nothing after it falls through to the unknown-argument report.
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc) {
            outPath = argv[++i];
            continue;
        }
        // A bare word is taken only while no path is set, so a second path is reported as unknown;
        // a later "-o" still replaces an earlier bare path.
        if (argv[i][0] != '-' && !outPath) {
            outPath = argv[i];
            continue;
        }
        std::fprintf(stderr, "compose: unknown argument '%s'\n", argv[i]);
        return usage(stderr);
    }
    if (!outPath) return usage(stderr);

    compose::Tune tune;
    std::string error;
    if (!compose::composeTune(tune, error)) {
        std::fprintf(stderr, "compose: the score has a mistake: %s\n", error.c_str());
        return 1;
    }
    const std::vector<uint8_t> bytes = xmwriter::writeXm(compose::tuneModule(tune));
    FILE* f = std::fopen(outPath, "wb");
    if (!f) {
        std::fprintf(stderr, "compose: cannot write %s: %s\n", outPath, std::strerror(errno));
        return 1;
    }
    // A short write and a failing fclose, which flushes buffered data, both count as failure.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    if (std::fclose(f) != 0 || !written) {
        std::fprintf(stderr, "compose: writing %s failed\n", outPath);
        return 1;
    }
    return 0;
}
