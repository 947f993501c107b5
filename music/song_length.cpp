// The song's length: the ticks run on a PlayerState of their own, unmixed,
// until a row start lands on a row already played.
#include "music/song_length.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "music/player_state.h"
#include "music/sequencer.h"
#include "music/xm_format.h"
#include "music/xm_loader.h"

namespace music {

namespace {

bool insidePatternLoop(const PlayerState& player) {
    for (int32_t i = 0; i < channelCapacity; ++i)
        if (player.channels[i].tracker.loopCount != 0) return true;
    return false;
}

}  // namespace

SongLength measureSongLength(const Song& song, int32_t mixRate, Profile profile,
                             int64_t limitSeconds) {
    auto player = std::make_unique<PlayerState>(song, mixRate, profile);
    prepareSequencer(*player);
    // When each row (order position x row) was first reached, in frames; -1
    // for rows not yet played, by order position and row.
    std::vector<int64_t> firstPlayed(xm::orderTableBytes * maxPatternRows, -1);
    const int64_t limitFrames = limitSeconds * mixRate;

    SongLength length;
    int64_t frames = 0;
    while (frames < limitFrames) {
        // A row is read when its first tick comes and no pattern delay repeats
        // it; rows a pattern loop plays again are not repeats of the song.
        const bool rowStart = player->tick == 0 && player->jump.delayRepeats == 0;
        songTick(*player);
        if (rowStart && !insidePatternLoop(*player)) {
            int64_t& first = firstPlayed[size_t(player->orderPosition & 255) * maxPatternRows +
                                         size_t(player->row & 255)];
            if (first >= 0) {
                length.frames = frames;
                length.loopStartFrames = first;
                return length;
            }
            first = frames;
        }
        // The tick lasts what the tempo says after it, as in the block fill.
        frames += std::max(player->samplesPerTick, 1);
    }
    length.frames = limitFrames;
    length.loopStartFrames = limitFrames;
    length.capped = true;
    return length;
}

}  // namespace music
