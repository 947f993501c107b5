// Outside reference players, used only to compare against: libxmp and
// libopenmpt rendering a module from memory to 16-bit stereo at 44100 Hz with
// linear interpolation.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace peers {

// A module loaded into one peer, ready to render from its start.
class PeerPlayer {
public:
    virtual ~PeerPlayer() = default;
    virtual const char* name() const = 0;
    // Renders the next `frames` frames (the song loops at its end) into pcm.
    virtual void render(uint32_t frames, std::vector<int16_t>& pcm) = 0;
    // The song's length as the peer reports it: one pass to its end or its
    // first repeat.
    virtual double songSeconds() = 0;
    virtual int32_t channelCount() = 0;
    // Every channel but `channel` muted (they still play their effects);
    // a negative channel unmutes them all. Call before rendering.
    virtual void soloChannel(int32_t channel) = 0;
};

// Null, with the peer's reason in error, when the peer refuses the module.
PeerPlayer* openXmp(const std::vector<uint8_t>& module, std::string& error);
PeerPlayer* openOpenmpt(const std::vector<uint8_t>& module, std::string& error);

}  // namespace peers
