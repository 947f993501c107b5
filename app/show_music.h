// The show's music: the embedded module loaded once and played by one Player
// through the looping output on the system's audio device.
#pragma once

namespace app {

// Serves the embedded module through the memory-file callbacks, loads it and
// starts playing it; the timeline's music stop then stops it. False when the
// module cannot be loaded or the device not be opened: the show runs on
// without sound.
bool startMusic();

// Stops the music for good; nothing when it never started.
void stopMusic();

}  // namespace app
