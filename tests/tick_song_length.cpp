// The reference measure: songTick after songTick on a PlayerState of its own,
// unmixed, until a row start lands on a row already played.
#include "tests/tick_song_length.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "music/player_state.h"
#include "music/sequencer.h"
#include "music/xm_format.h"
#include "music/xm_loader.h"

namespace song_length_reference {

namespace {

// While a channel has a pattern-loop count running, rows it repeats would otherwise be taken for
// the song returning to a row it has already played.
bool insidePatternLoop(const music::PlayerState& player) {
    for (int32_t i = 0; i < music::channelCapacity; ++i)
        if (player.channels[i].tracker.loopCount != 0) return true;
    return false;
}

}  // namespace

music::SongLength measureTickByTick(const music::Song& song, int32_t mixRate, music::Profile profile,
                                    int64_t limitSeconds) {
    auto player = std::make_unique<music::PlayerState>(song, mixRate, profile);
    music::prepareSequencer(*player);
    // One slot per order position and row, holding the frame at which that row first started, or
    // -1 while it has not been played.
    std::vector<int64_t> firstPlayed(music::xm::orderTableBytes * music::maxPatternRows, -1);
    const int64_t limitFrames = limitSeconds * mixRate;

    music::SongLength length;
    int64_t frames = 0;
    while (frames < limitFrames) {
        // This is read before songTick advances the tick, and it excludes the repeats of a row
        // delay, so only true row starts are recorded.
        const bool rowStart = player->tick == 0 && player->jump.delayRepeats == 0;
        music::songTick(*player);
        if (rowStart && !insidePatternLoop(*player)) {
            // Masking with 255 keeps both indices within the table's 256-entry ranges.
            int64_t& first = firstPlayed[size_t(player->orderPosition & 255) * music::maxPatternRows +
                                         size_t(player->row & 255)];
            if (first >= 0) {
                length.frames = frames;
                length.loopStartFrames = first;
                return length;
            }
            first = frames;
        }
        // At least one frame per tick, so the loop always ends at the limit even when
        // samplesPerTick is 0.
        frames += std::max(player->samplesPerTick, 1);
    }
    // With no repeated row found, the result is marked capped, with the loop start set to the
    // limit as well.
    length.frames = limitFrames;
    length.loopStartFrames = limitFrames;
    length.capped = true;
    return length;
}

}  // namespace song_length_reference
