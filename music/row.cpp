// Row processing: reads each channel's cell at the start of a row.
#include "music/row.h"

namespace music {

// Placeholder until the replayer lands: no cell is interpreted, but the pending
// jump is consumed so that the sequencer walks rows and orders naturally.
void processRow(Song& song) {
    song.nextOrder = -1;
    song.nextRow = -1;
}

}  // namespace music
