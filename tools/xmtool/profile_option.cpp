// The --profile option: its value checked, and its meaning told.
#include "tools/xmtool/profile_option.h"

#include <cstdio>

// Printed after each subcommand's usage in its --help text, so every command that plays describes
// both profiles with the same words.
const char* const profileHelp =
    "--profile tracker (the default) plays every effect of the effect and volume\n"
    "columns, the instruments' auto-vibrato and the quirks songs rely on, as the\n"
    "tracker plays them: the song as it was written. --profile show plays the\n"
    "effect subset the show's tune was written with, exactly as the show plays\n"
    "it; the other commands are ignored (xmtool info --profile show names them).\n";

// A missing value leaves profile untouched. On false the caller ends with exit status 2, as
// render's parseOptions does.
bool readProfileOption(const char* command, const char* value, music::Profile& profile) {
    if (value == nullptr) {
        std::fprintf(stderr, "xmtool %s: --profile needs a value: show or tracker\n", command);
        return false;
    }
    // Both messages name the two accepted values, so a user can correct the command without
    // opening --help.
    if (!music::parseProfile(value, profile)) {
        std::fprintf(stderr, "xmtool %s: unknown profile '%s': show or tracker\n", command, value);
        return false;
    }
    return true;
}
