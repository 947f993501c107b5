// xmtool info --trace: the replayer's work on a module's first rows, tick by tick.
#pragma once

#include "music/profile.h"
#include "music/song.h"

// Plays the Song's first rows in the profile through the replayer's ticks on a
// Player of its own, without mixing, and prints per tick the position and every
// channel whose state changed.
void printTrace(const music::Song& song, int rows, music::Profile profile);
