// The tune's instruments, synthesised: seven sampled waveforms made from sines
// and shaped noise, with their loops, tuning and sample-level settings.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace compose {

enum class LoopKind { none, forward, pingPong };

// One synthesised sample, ready to be stored in the module. Every tonal sample
// is built around a whole number of frames per cycle (periodFrames), so a loop
// of whole cycles joins without a seam; the note C-4 plays it at the rate that
// makes that cycle middle C.
struct SynthSample {
    std::string name;
    std::vector<int16_t> pcm;  // -128..127 for 8-bit samples, -32768..32767 for 16-bit
    int bits = 8;
    LoopKind loop = LoopKind::none;
    uint32_t loopStartFrames = 0;
    uint32_t loopLengthFrames = 0;
    int periodFrames = 64;
    uint8_t volume = 64;    // 0..64
    uint8_t panning = 128;  // 0..255
    int8_t relativeNote = 0;
    int8_t finetune = 0;
};

// Middle C, which the note C-4 sounds at.
inline constexpr double middleCHz = 261.6255653;

// The relative note and finetune that make C-4 play a cycle of periodFrames
// frames at middle C under the linear frequency table (C-4 plays at 8363 Hz
// with both at zero; 128 finetune units make a semitone), to the nearest
// sixteenth of a semitone.
void tuneForPeriod(int periodFrames, int8_t& relativeNote, int8_t& finetune);

SynthSample synthKeys();   // struck FM tone, 8-bit, forward loop after the attack
SynthSample synthPad();    // warm detuned chorus, 16-bit, loops over its whole length
SynthSample synthBass();   // round plucked bass, 8-bit, ping-pong loop
SynthSample synthBell();   // soft mallet bell, 8-bit, forward loop after the strike
SynthSample synthKick();   // soft kick, 8-bit one-shot
SynthSample synthSnare();  // clap-like snare from shaped noise, 8-bit one-shot
SynthSample synthHat();    // closed hi-hat from shaped noise, 8-bit one-shot

}  // namespace compose
