// The sequencer: the tempo rule and the song tick.
#include "music/sequencer.h"

#include <cassert>

#include "music/row.h"
#include "music/tracker_row.h"
#include "music/tick_effects.h"
#include "music/arithmetic.h"

namespace music {

void setBpm(PlayerState& player, int32_t bpm) {
    assert(bpm >= 1);
    player.bpm = bpm;
    // The tick rate is rounded to single precision before the division; that is
    // why BPM 49 gives 2249 frames and not the exact 2250.
    const float tickRate = forceFloat(2.0 * bpm / 5.0);
    const double framesPerTick =
        1000.0 / static_cast<double>(tickRate) * player.sizes.mixRate / 1000.0;
    player.samplesPerTick = static_cast<int32_t>(framesPerTick);
}

void prepareSequencer(PlayerState& player) {
    const Song& song = player.song;
    for (int32_t slot = 0; slot < voiceCount; ++slot) {
        player.voices[slot] = Voice{};
        player.voices[slot].index = slot;
        player.voices[slot].stepWhole = 1;
    }
    player.globalVolume = song.initialGlobalVolume;
    player.speed = song.defaultSpeed;
    player.row = 0;
    player.orderPosition = 0;
    player.nextOrder = -1;
    player.nextRow = -1;
    player.samplesLeft = 0;
    player.tick = 0;
    player.elapsedMs = 0;
    player.jump = RowJump{};
    setBpm(player, song.defaultBpm);
    assert(song.channelCount <= channelCapacity);
    for (int i = 0; i < song.channelCount; ++i) {
        player.channels[i] = Channel{};
        player.channels[i].voice = &player.voices[i];
    }
}

bool enterRow(PlayerState& player) {
    const Song& song = player.song;
    if (player.nextOrder >= 0) player.orderPosition = player.nextOrder;
    if (player.nextRow >= 0) player.row = player.nextRow;
    player.nextOrder = -1;
    player.nextRow = -1;
    const bool readRow = player.jump.delayRepeats == 0;
    // A jump may name an order past the song or a row past a shorter pattern
    // (a break target goes up to 63); no cell outside the pattern is read:
    // such a position starts over at the song's start or the pattern's top.
    if (readRow) {
        if (player.orderPosition >= song.songLength) player.orderPosition = 0;
        if (player.row >= song.patterns[song.orderTable[player.orderPosition]].rowCount) player.row = 0;
    }
    return readRow;
}

void leadToNextShowRow(PlayerState& player) {
    if (player.nextRow != -1) return;
    const Song& song = player.song;
    player.nextRow = player.row + 1;
    if (player.nextRow >= song.patterns[song.orderTable[player.orderPosition]].rowCount) {
        player.nextOrder = player.orderPosition + 1;
        if (player.nextOrder >= song.songLength) player.nextOrder = song.restartPosition;
        player.nextRow = 0;
    }
}

namespace {

// The tracker's row is over after its last tick: where it leads is known only
// then, once every tick's effects have had their say.
void trackerSongTick(PlayerState& player) {
    const bool readRow = player.tick == 0 && enterRow(player);
    trackerTick(player, readRow);
    if (++player.tick >= player.speed) {
        player.tick = 0;
        endTrackerRow(player);
    }
}

}  // namespace

void songTick(PlayerState& player) {
    if (player.profile == Profile::tracker) {
        trackerSongTick(player);
        return;
    }
    if (player.tick != 0) {
        processTickEffects(player);
    } else {
        enterRow(player);
        processRow(player);
        leadToNextShowRow(player);
    }
    ++player.tick;
    if (player.tick >= player.speed) player.tick = 0;
}

}  // namespace music
