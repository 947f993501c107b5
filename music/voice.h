// The mixer's voices: the pool of 64 and the record the voice update writes and
// the mixer plays from. Channel i owns slots i and i + 32.
#pragma once

#include <cstdint>

#include "music/song.h"

namespace music {

struct Channel;
struct PlayerState;

struct Voice {
    int32_t index = 0;       // own slot number, rewritten after a hand-off copy
    int32_t volume = 0;      // 0..127
    int32_t panning = 0;     // 0..255; 255 is fully left, 0 fully right
    const Sample* sample = nullptr;  // null: idle, the mixer skips it
    int32_t targetLeft = 0;  // 0..127
    int32_t targetRight = 0; // 0..127
    uint32_t positionWhole = 0;
    uint32_t positionFraction = 0;  // units of 2^-32 frame
    uint32_t stepFraction = 0;
    uint32_t stepWhole = 0;
    int32_t direction = 0;   // voiceForward or voiceBackward
    int32_t lastTargetLeft = 0;
    int32_t lastTargetRight = 0;
    int32_t currentLeft = 0;   // gain x 256 (24.8)
    int32_t currentRight = 0;
    float rampStepLeft = 0.0f;   // units of 1/255 per output frame
    float rampStepRight = 0.0f;
    int32_t rampFramesLeft = 0;
    // The length of the ramps to new targets; 0 for the output's short one.
    // The tracker glides a volume that slides over the whole tick.
    int32_t rampFrames = 0;
};

inline constexpr int32_t voiceForward = 1;
inline constexpr int32_t voiceBackward = 2;

// The pool a Player holds: channel i owns slots i and i + channelSlots.
inline constexpr int voiceCount = 64;
inline constexpr int channelSlots = 32;

// Carries the channel's flagged changes over to its voice: note start (with the
// hand-off of a sounding voice to the partner slot), volume, panning, step.
// The sample is the one a note start begins; never null.
void updateVoice(PlayerState& player, Channel& channel, const Sample& sample);

// The tracker profile's voice update: every tick brings the heard period,
// volume and panning over; a note starts at the channel's start frame.
void updateTrackerVoice(PlayerState& player, Channel& channel, const Sample& sample);

// The voice volume 0..127 from the channel volume, envelope value, fade-out and
// global volume, with the player's single-precision roundings.
int32_t voiceVolume(int32_t volume, int32_t envelope, int32_t fadeout, int32_t globalVolume);

}  // namespace music
