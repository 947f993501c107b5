// The score notation: tracks of note names with lengths in rows, chords, drum
// grids and echoes, expanded into pattern cells row by row.
#pragma once

#include "music/song.h"

#include <cstdint>
#include <string>
#include <vector>

namespace compose {

inline constexpr int rowsPerPattern = 64;

// The notes of the score played in order, one pattern of rowsPerPattern rows
// after another; cells are rowsPerPattern x channelCount per pattern.
struct Arrangement {
    int channelCount = 0;
    std::vector<std::vector<music::Cell>> patterns;
};

// Expands a score. On a mistake in the score returns false and says where in
// error ("line 12: track 'lead' runs past the pattern (72 rows of 64)").
//
// The notation, one statement a line; a '#' after a space starts a comment:
//   track NAME instrument=N channels=A[,B...] volume=V [mode=mono|chord|ring] [note=C4] [legato]
//   echo NAME of=TRACK channel=C delay=ROWS volume=PERCENT
//   pattern              starts the next pattern (numbered from 0 in order)
//   NAME TOKEN...        notes for a track in the current pattern; a track's
//                        lines in one pattern follow on from each other and
//                        fill it exactly; a track with no line adds nothing
// Tokens, each optionally followed by /ROWS (the length, kept until changed):
//   D4 F#3 Bb5           a note (C-0..B-7), optionally @VOL (0..64 of the track's
//                        volume, kept until changed, like the length)
//   [D3 F3 A3]           a chord, one note per channel of a chord track ('.' skips one)
//   .                    nothing new: what sounds goes on
//   ^                    key-off (every channel of a chord or ring track)
//   @VOL                 a volume change without a new note (every channel of the track)
//   %ROWS:x.o5..         a grid of the track's note, one character per ROWS rows:
//                        x full, o half, 1..9 ninths, '.' nothing
//   |                    a bar line, checked to fall on a whole bar (32 rows)
// Modes: mono plays on its one channel; chord spreads a chord over the
// channels; ring gives each new note the next channel so earlier notes ring on.
// A legato track changes the note of a channel that still sounds without an
// instrument number, so its envelope carries on instead of starting again.
// An echo repeats a track's notes later on another channel, quieter.
bool expandScore(const std::string& score, Arrangement& out, std::string& error);

}  // namespace compose
