// The audio output: the ring, its feeder thread, start and stop of playback.
#include "music/audio_output.h"

namespace music {

int32_t mixRate = 44100;
int32_t bufferMilliseconds = 1000;

}  // namespace music
