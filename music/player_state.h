// What playing one Song changes, as the replayer's stages share it: the
// sequencer's position, the Song's playing values, the channels and the
// voices. The stages, their tests and the tools that trace a song include
// this; a host that only plays a song needs player.h alone.
#pragma once

#include <cstdint>

#include "music/channel.h"
#include "music/output_sizes.h"
#include "music/profile.h"
#include "music/song.h"
#include "music/voice.h"

namespace music {

// Where the tracker profile goes when a row is over: what the row's jumps,
// breaks, loops and delays asked for.
struct RowJump {
    int32_t order = -1;          // a position jump's order; -1: the next order
    int32_t row = 0;             // where a break or a loop lands
    bool leavePattern = false;   // a jump or a break in this row
    bool loopBack = false;       // a pattern loop goes back within the pattern
    int32_t patternDelay = 0;    // passes of the row asked for, taken at its end
    int32_t delayRepeats = 0;    // passes of the current row still to come
};

// Not copyable: every Channel points into this state's own voice pool.
struct PlayerState {
    PlayerState(const Song& loaded, int32_t mixRate, Profile chosen)
        : song(loaded), sizes(outputSizes(mixRate)), profile(chosen) {}
    PlayerState(const PlayerState&) = delete;
    PlayerState& operator=(const PlayerState&) = delete;

    const Song& song;
    const OutputSizes sizes;
    const Profile profile;

    // The sequencer's position (what songTick walks) and the Song's playing
    // values.
    int32_t tick = 0;           // within the row, 0 .. speed - 1
    int32_t speed = 0;          // ticks per row
    int32_t bpm = 0;            // as last given to setBpm
    int32_t samplesPerTick = 0; // output frames per tick, from setBpm
    int32_t row = 0;
    int32_t orderPosition = 0;
    int32_t nextRow = -1;       // taken over at the next row start; -1 none
    int32_t nextOrder = -1;
    int32_t globalVolume = 0;   // 0..64
    int32_t samplesLeft = 0;    // frames still to mix before the next tick
    int32_t elapsedMs = 0;      // truncated run by run, so it falls behind real time
    RowJump jump;               // the tracker profile's; the show's uses nextRow and nextOrder

    Channel channels[channelCapacity];
    Voice voices[voiceCount];
};

}  // namespace music
