// The player: the start of playback, the block fill that runs the song's ticks
// between runs of the mixer, and the pull call over it.
#include "music/player.h"

#include <algorithm>
#include <cstring>

#include "music/mixer.h"
#include "music/player_state.h"
#include "music/sequencer.h"

namespace music {

Player::Player(const Song& loaded, int32_t mixRate, Profile chosen)
    : state_(std::make_unique<PlayerState>(loaded, mixRate, chosen)) {
    mix_.reset(new float[size_t(state_->sizes.blockFrames) * 2]);
    held_.reset(new int16_t[size_t(state_->sizes.blockFrames) * 2]);
    restart();
}

Player::~Player() = default;

const Song& Player::song() const { return state_->song; }
const OutputSizes& Player::sizes() const { return state_->sizes; }
Profile Player::profile() const { return state_->profile; }

void Player::restart() {
    prepareSequencer(*state_);
    heldOffsetFrames_ = 0;
    heldFrames_ = 0;
    position_ = PlayPosition{};
}

void Player::fillBlock(int16_t* pcm) {
    PlayerState& s = *state_;
    const int32_t blockFrames = s.sizes.blockFrames;
    float* mix = mix_.get();
    std::fill(mix, mix + size_t(blockFrames) * 2, 0.0f);

    int32_t framesToTick = s.samplesLeft;
    for (int32_t done = 0; done < blockFrames;) {
        if (framesToTick == 0) {
            testTick_ ? testTick_(s) : songTick(s);
            // A tick of no frames would have this loop call ticks for ever.
            framesToTick = std::max(s.samplesPerTick, 1);
        }
        // A tick due inside the block splits it: ticks fall on exact frames
        // whatever the block boundaries.
        const int32_t run = std::min(framesToTick, blockFrames - done);
        mixVoices(s.voices, s.sizes, mix + size_t(done) * 2, run);
        framesToTick -= run;
        done += run;
        // Truncated run by run, so the count falls behind real time (882 frames
        // add 19 ms, not 20): the position reports depend on exactly this.
        s.elapsedMs += int32_t(double(run) * double(s.sizes.secondsPerFrame) * 1000.0);
    }
    position_ = {uint8_t(s.orderPosition), uint8_t(s.row), s.elapsedMs};
    s.samplesLeft = framesToTick;
    convertToPcm16(pcm, mix, blockFrames);
}

void Player::render(int16_t* pcm, int32_t frames) {
    const int32_t blockFrames = state_->sizes.blockFrames;
    while (frames > 0) {
        if (heldOffsetFrames_ < heldFrames_) {
            const int32_t take = std::min(frames, heldFrames_ - heldOffsetFrames_);
            std::memcpy(pcm, held_.get() + size_t(heldOffsetFrames_) * 2,
                        size_t(take) * 2 * sizeof(int16_t));
            heldOffsetFrames_ += take;
            pcm += size_t(take) * 2;
            frames -= take;
        } else if (frames >= blockFrames) {
            fillBlock(pcm);
            pcm += size_t(blockFrames) * 2;
            frames -= blockFrames;
        } else {
            fillBlock(held_.get());
            heldOffsetFrames_ = 0;
            heldFrames_ = blockFrames;
        }
    }
}

}  // namespace music
