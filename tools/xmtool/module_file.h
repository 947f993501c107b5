// The module a subcommand works on: a file named on the command line, or the
// one embedded in the show, loaded with the player's loader.
#pragma once

#include <memory>
#include <string>

#include "music/song.h"

using SongPtr = std::unique_ptr<music::Song>;

// Null after saying why on standard error ("xmtool: PATH: no such file").
// A null path loads the embedded module.
SongPtr loadModuleForCommand(const char* path);

// The name messages use for the module: the path, or "embedded module".
const char* moduleName(const char* path);

// "2:42.5" for a length in frames at the rate.
std::string formatDuration(int64_t frames, int32_t framesPerSecond);
