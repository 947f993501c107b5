// The show profile's subset, as its row and tick processing read the cells.
#include "music/show_subset.h"

#include "music/row.h"

namespace music {

bool showActsOnEffect(uint8_t effect, uint8_t /*param*/) {
    switch (effect) {
        case effectArpeggio:
        case effectPortaUp:
        case effectPortaDown:
        case effectTonePorta:
        case effectSetPanning:
        case effectVolumeSlide:
        case effectPatternBreak:
        case effectSetSpeed:
        case effectKeyOff:
        case effectMultiRetrig:
            return true;
        // A 5xy cell's note leaves the period and the instrument as a tone
        // portamento cell's does (the sample restarts at the old pitch), but
        // neither the slide to the note nor the volume slide ever runs: what a
        // musician wrote it for is not played.
        case effectTonePortaVolSlide:
        default:
            return false;
    }
}

bool showActsOnVolumeColumn(uint8_t volume) {
    if (volume >= volumeColumnSetLowest && volume <= volumeColumnSetHighest) return true;
    switch (volume >> 4) {
        case volumeColumnSlideDown:
        case volumeColumnSlideUp:
        case volumeColumnFineDown:
        case volumeColumnFineUp:
        case volumeColumnSetPanning:
        case volumeColumnPanningSlideLeft:
        case volumeColumnPanningSlideRight:
        case volumeColumnTonePorta:
            return true;
        // Vibrato speed and vibrato (Ax, Bx), and the bytes that are no command.
        default:
            return false;
    }
}

}  // namespace music
