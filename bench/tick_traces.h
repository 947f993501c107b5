// What the players report tick by tick, in common units: ours from the Player's
// channels and voices after each songTick and its mix, libxmp from its frame
// information after each xmp_play_frame, and where libopenmpt starts each row
// in time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "music/profile.h"

namespace agreement {

inline constexpr int32_t tracedChannels = 4;

struct ChannelTick {
    bool sounding = false;  // a sample playing (at any volume)
    double pitch = 0;       // semitones above C-4 played at 8363 Hz
    double volume = 0;      // 0..1, everything applied: envelope, fade-out, global volume
    double panning = 0;     // the pan number over 255: 0 is the module's left
};

struct Tick {
    int32_t order = 0;
    int32_t row = 0;
    int32_t tick = 0;  // within the row
    int32_t frames = 0;  // the tick's length in output frames (ours only)
    ChannelTick channels[tracedChannels];
};

// The first `count` ticks of the song from its start (fewer when it ends).
bool ourTicks(const std::vector<uint8_t>& module, music::Profile profile, int32_t count, std::vector<Tick>& ticks,
              std::string& error);
bool xmpTicks(const std::vector<uint8_t>& module, int32_t count, std::vector<Tick>& ticks, std::string& error);

// When each row starts, in seconds from the start, over the first `seconds`.
struct RowStart {
    int32_t order = 0;
    int32_t row = 0;
    double seconds = 0;
};
bool ourRowStarts(const std::vector<uint8_t>& module, music::Profile profile, double seconds,
                  std::vector<RowStart>& rows, std::string& error);
bool openmptRowStarts(const std::vector<uint8_t>& module, double seconds, std::vector<RowStart>& rows,
                      std::string& error);

}  // namespace agreement
