// The player: one loaded module played in a profile, with the pull call that
// renders the next frames into the caller's buffer. What playing changes lives
// in its PlayerState (music/player_state.h), which the stages share.
#pragma once

#include <cstdint>
#include <memory>

#include "music/output_sizes.h"
#include "music/profile.h"
#include "music/song.h"

namespace music {

struct PlayerState;
struct PlayerTestSeam;

// Where the music stood at the end of a block: the heard position the output
// reports. Order and row are kept as bytes, as the reports give them.
struct PlayPosition {
    uint8_t orderPosition = 0;
    uint8_t row = 0;
    int32_t elapsedMs = 0;
};

// Owns no module: the Song must outlive it and is only read. Players share
// nothing, so several may play the same Song or different ones side by side.
class Player {
public:
    explicit Player(const Song& song, int32_t mixRate = defaultMixRate,
                    Profile profile = Profile::show);
    ~Player();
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

    const Song& song() const;
    const OutputSizes& sizes() const;
    Profile profile() const;

    // Everything playing has changed, for the replayer's stages and for tools
    // and tests that look into them (music/player_state.h).
    PlayerState& state() { return *state_; }
    const PlayerState& state() const { return *state_; }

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
    void (*testTick_)(PlayerState&) = nullptr;

    std::unique_ptr<PlayerState> state_;

    std::unique_ptr<float[]> mix_;      // one block
    std::unique_ptr<int16_t[]> held_;   // a block a render took only part of
    int32_t heldOffsetFrames_ = 0;
    int32_t heldFrames_ = 0;
    PlayPosition position_;
};

}  // namespace music
