// The audio output: output settings, the looping ring fed by the feeder thread,
// start and stop of playback, the heard position and the demo's music start.
#pragma once

#include <cstdint>

#include "music/song.h"

namespace platform {
class AudioDevice;
}

namespace music {

// Output frames per second. Everything that turns time into frames (the tick
// length, the resampling step, the ramp length) reads this one setting.
extern int32_t mixRate;
// The ring holds twice this many milliseconds of audio.
extern int32_t bufferMilliseconds;

// Derived from the settings at every start of playback (deriveOutputSizes).
extern float secondsPerFrame;
extern int32_t blockFrames;  // 20 ms rounded up to a multiple of 4: 884 at 44100 Hz
extern int32_t ringFrames;   // 88400 at 44100 Hz
extern int32_t blockCount;   // 100

// Computes the four values above and the mixer's ramp length from mixRate and
// bufferMilliseconds.
void deriveOutputSizes();

// The Song startMusic loaded; null before, or when loading failed. Never freed.
extern Song* currentSong;

// The demo's music start: serves the embedded module through the memory-file
// callbacks, loads it into currentSong and starts playing it.
bool startMusic();

// Stops whatever plays, then prepares the song, renders the first ring's worth
// of it on the calling thread, starts the device looping the ring and starts
// the feeder thread. False for a null song, when the file callbacks are not
// installed, or when the device (or a buffer) cannot be had.
bool startPlayback(Song* song);

// Stops the feeder and the device and frees the buffers; safe when nothing
// plays. False only for a null song.
bool stopPlayback(Song* song);

// The order position, row and elapsed milliseconds of the music being heard, to
// within a block. 0 for a null song and while nothing has been started.
int32_t playingOrder(const Song* song);
int32_t playingRow(const Song* song);
int32_t playingTimeMs(const Song* song);

// Renders the next block of the ring. Only the feeder (and the start's prefill)
// calls this.
void fillBlock();

// Chooses the device later starts open: null means the system's own. The show's
// capture mode and the tools choose an offline device.
void setAudioDevice(platform::AudioDevice* device);

// Spins while the feeder is in the middle of a block; freeing a Song waits here
// before it stops playback.
void waitWhileFeederBusy();

}  // namespace music
