// The show's music: the embedded module loaded once and played by one Player
// through the looping output on the system's audio device.
#pragma once

#include "app/session.h"

namespace app {

// Loads the embedded module (the first time) and starts playing it; the
// session's Show's music stop then stops it. False when the module cannot be
// loaded or the device not be opened: the show runs on without sound.
bool startMusic(Session& session);

// Stops the music for good; nothing when it never started.
void stopMusic(Session& session);

}  // namespace app
