// The player: one loaded module and everything that playing it changes (the
// sequencer's position, the channels, the voices), with the pull call that
// renders the next frames into the caller's buffer.
#pragma once

#include <cstdint>
#include <memory>

#include "music/channel.h"
#include "music/output_sizes.h"
#include "music/profile.h"
#include "music/song.h"
#include "music/voice.h"

namespace music {

class Player;
struct PlayerTestSeam;

// One tick of the replayer (music/sequencer.h): what the block fill runs
// between runs of the mixer, and what the song's length is measured with.
void songTick(Player& player);

// Where the music stood at the end of a block: the heard position the output
// reports. Order and row are kept as bytes, as the reports give them.
struct PlayPosition {
    uint8_t orderPosition = 0;
    uint8_t row = 0;
    int32_t elapsedMs = 0;
};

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

// Owns no module: the Song must outlive it and is only read. Players share
// nothing, so several may play the same Song or different ones side by side.
// Not copyable: every Channel points into this player's own voice pool.
class Player {
public:
    explicit Player(const Song& song, int32_t mixRate = defaultMixRate,
                    Profile profile = Profile::show);
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // The start of playback: order position 0, row 0, the channels cleared, each
    // on its own idle voice. A new Player starts there already.
    void restart();

    // Fills `frames` stereo frames (interleaved left, right) with the music that
    // follows what the last call gave. The song is mixed block by block, exactly
    // as the looping output's feeder mixes it, so the bits do not depend on how
    // the caller cuts its requests.
    void render(int16_t* pcm, int32_t frames);

    // Where the last mixed block ended; order 0, row 0, 0 ms before the first.
    PlayPosition position() const { return position_; }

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

private:
    // The looping output's feeder fills its ring block by block.
    friend class AudioOutput;
    // Tests of the output count the ticks their feeder runs.
    friend struct PlayerTestSeam;

    // Mixes the next block (sizes.blockFrames frames) into pcm: the unit of the
    // feeder's refills. Must not be mixed with render calls that stopped inside
    // a block.
    void fillBlock(int16_t* pcm);

    // Null: the block fill runs songTick. Only tests put a stand-in here.
    void (*testTick_)(Player&) = nullptr;

    std::unique_ptr<float[]> mix_;      // one block
    std::unique_ptr<int16_t[]> held_;   // a block a render took only part of
    int32_t heldOffsetFrames_ = 0;
    int32_t heldFrames_ = 0;
    PlayPosition position_;
};

}  // namespace music
