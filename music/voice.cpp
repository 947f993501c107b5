// The voice pool and the voice update.
#include "music/voice.h"

namespace music {

Voice voices[voiceCount];

}  // namespace music
