// xmtool: looks into XM modules with the player's own loader. One subcommand
// per file; this one only dispatches and explains.
#include <cstdio>
#include <cstring>
#include <new>

#include "tools/xmtool/commands.h"

namespace {

// One row of the dispatch table: name must equal the first argument exactly, usage and summary are
// only printed by printHelp, and run gets the arguments that follow the name.
struct Command {
    const char* name;
    const char* usage;
    const char* summary;
    int (*run)(int argc, char** argv);
};

// Help lists the commands in this order; dispatch scans the table in order and runs the first
// whose name matches.
const Command commands[] = {
    {"info", "info FILE [--trace ROWS] [--profile show|tracker]",
     "load FILE with the player's loader and print what it made of it: title,\n"
     "      tracker, length, channels, order list, patterns, instruments and samples\n"
     "      with their names, envelopes, speed and tempo, and the effects and\n"
     "      volume-column commands it uses, counted in cells (--profile show marks\n"
     "      those the show's player ignores);\n"
     "      --trace ROWS: then play ROWS rows through the replayer and print, per tick,\n"
     "      each changed channel's period, volume, panning, envelopes and flags",
     runInfo},
    {"render", "render [FILE] -o OUT.wav|- [--seconds N | --loops N] [--profile show|tracker]",
     "render FILE (the embedded module when FILE is left out) to a 16-bit stereo\n"
     "      44100 Hz WAV file (- for standard output) with the player, as fast as the\n"
     "      machine allows: to the song's end (the order list ends or jumps back to\n"
     "      a row already played), then its loop N more times; or N seconds",
     runRender},
    {"play", "play [FILE] [--profile show|tracker]",
     "play FILE (or the embedded module) through the audio device to the song's\n"
     "      end, on the show's live path; space pauses, q or Ctrl-C stops",
     runPlay},
};

void printHelp(std::FILE* out) {
    std::fprintf(out, "usage: xmtool COMMAND [ARGS]\n\ncommands:\n");
    // Each summary carries its own six-space indent on its continuation lines, so they line up
    // under its first line.
    for (const Command& c : commands) std::fprintf(out, "  xmtool %s\n      %s\n", c.usage, c.summary);
    std::fprintf(out,
                 "\nProfiles (info, render and play):\n"
                 "  tracker  the default: every effect of the effect and volume columns, the\n"
                 "           instruments' auto-vibrato and the quirks songs rely on, as the\n"
                 "           tracker plays them: the song as it was written\n"
                 "  show     the effect subset the show's tune was written with, exactly as\n"
                 "           the show plays it; other commands are ignored\n"
                 "\nA module the loader refuses, or a file that cannot be read, is reported on\n"
                 "standard error with the reason, and xmtool exits with status 1. Only regular\n"
                 "files are read, of at most 2147483647 bytes, the most a module can reach;\n"
                 "devices, pipes and directories are refused unread.\n"
                 "Wrong usage exits with status 2. xmtool --version prints the version.\n");
}

}  // namespace

int main(int argc, char** argv) {
    // With no command, help goes to standard error with status 2, as for other wrong usage;
    // asked-for help below goes to standard output with 0.
    if (argc < 2) {
        printHelp(stderr);
        return 2;
    }
    if (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        printHelp(stdout);
        return 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("xmtool %s\n", MORROWFADE_VERSION);
        return 0;
    }
    for (const Command& c : commands) {
        if (std::strcmp(argv[1], c.name) != 0) continue;
        // Whatever a module asks for, running out of memory is a refusal with a
        // reason, not an abort; outputs are removed as any failure removes them.
        try {
            // The command sees only what follows its name: "xmtool info a.xm --trace 5" calls
            // runInfo with argc 3 and argv[0] "a.xm".
            return c.run(argc - 2, argv + 2);
        } catch (const std::bad_alloc&) {
            std::fprintf(stderr, "xmtool %s: out of memory\n", c.name);
            return 1;
        }
    }
    // Reached only when no table entry matched, after the help and version words were checked.
    std::fprintf(stderr, "xmtool: unknown command '%s' (try xmtool --help)\n", argv[1]);
    return 2;
}
