// xmtool: looks into XM modules with the player's own loader. One subcommand
// per file; this one only dispatches and explains.
#include <cstdio>
#include <cstring>

#include "tools/xmtool/commands.h"

namespace {

struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int argc, char** argv);
};

const Command commands[] = {
    {"info", "info FILE [--trace ROWS]",
     "load FILE with the player's loader and print what it made of it: channels,\n"
     "      order list, patterns, instruments, envelopes, samples, speed and tempo;\n"
     "      --trace ROWS: then play ROWS rows through the replayer and print, per tick,\n"
     "      each changed channel's period, volume, panning, envelopes and flags",
     runInfo},
    {"render", "render [FILE] -o OUT.wav [--seconds N]",
     "render FILE (the embedded module when FILE is left out) to a 16-bit stereo\n"
     "      44100 Hz WAV file through the player's own playback path, as fast as the\n"
     "      machine allows; N seconds (default 84.5, as long as the show's music)",
     runRender},
};

void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: xmtool COMMAND [ARGS]\n\ncommands:\n");
    for (const Command& c : commands) std::fprintf(out, "  xmtool %s\n      %s\n", c.usage, c.summary);
    std::fprintf(out,
                 "\nA module the loader refuses, or a file that cannot be read, is reported on\n"
                 "standard error with the reason, and xmtool exits with status 1.\n"
                 "Wrong usage exits with status 2.\n");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        printHelp(stdout);
        return 0;
    }
    for (const Command& c : commands)
        if (!std::strcmp(argv[1], c.name)) return c.run(argc - 2, argv + 2);
    std::fprintf(stderr, "xmtool: unknown command '%s' (try xmtool --help)\n", argv[1]);
    return 2;
}
