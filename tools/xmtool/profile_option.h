// The --profile option of the subcommands that play: which of the player's
// two profiles plays the module.
#pragma once

#include "music/profile.h"

// A musician hears the song as it was written.
inline constexpr music::Profile defaultProfile = music::Profile::tracker;

// What each profile plays, for the subcommands' --help.
extern const char* const profileHelp;

// The value after --profile (null when it was the last argument). False after
// saying why on standard error, "xmtool COMMAND: ...".
bool readProfileOption(const char* command, const char* value, music::Profile& profile);
