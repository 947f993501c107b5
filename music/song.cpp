// Records of the song model that are not part of any one Song.
#include "music/song.h"

namespace music {

const Sample emptySample;

}  // namespace music
