// The show's music: the embedded module loaded once and played by one Player
// through the looping output on the system's audio device.
#pragma once

#include "visuals/show.h"

namespace app {

// Loads the embedded module and starts playing it; the show's music stop then
// stops it. False when the module cannot be loaded or the device not be
// opened: the show runs on without sound.
bool startMusic(visuals::Show& show);

// Stops the music for good; nothing when it never started.
void stopMusic();

}  // namespace app
