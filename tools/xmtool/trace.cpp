// xmtool info --trace: what the replayer makes of a module's first rows, tick by
// tick, without mixing: per channel, the period, volume, panning, envelope values
// and the requests to the voice update.
#include "tools/xmtool/trace.h"

#include <cstdio>
#include <string>

#include "music/channel.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "music/player_state.h"
#include "music/row.h"

namespace {

struct Shown {
    int32_t period, periodDelta, volume, panning, volumeEnvelope, panningEnvelope, fadeout;
    uint8_t keyOff;
    bool operator==(const Shown&) const = default;
};

Shown shownOf(const music::Channel& ch) {
    return {ch.period, ch.periodDelta, ch.volume, ch.panning, ch.volumeEnvelope.value, ch.panningEnvelope.value, ch.fadeout, ch.keyOff};
}

std::string flagNames(uint8_t flags) {
    std::string out;
    const struct {
        uint8_t bit;
        const char* name;
    } names[] = {{music::CH_TRIGGER, "trigger"},
                 {music::CH_FREQUENCY, "frequency"},
                 {music::CH_VOLUME, "volume"},
                 {music::CH_PANNING, "panning"}};
    for (const auto& n : names) {
        if (!(flags & n.bit)) continue;
        if (!out.empty()) out += '+';
        out += n.name;
    }
    return out.empty() ? "-" : out;
}

}  // namespace

void printTrace(const music::Song& song, int rows, music::Profile profile) {
    // The start of playback; the trace runs the ticks without mixing.
    music::Player player(song, music::defaultMixRate, profile);
    const int channels = music::playedChannelCount(song);
    Shown previous[music::channelCapacity];
    for (int c = 0; c < channels; ++c) previous[c] = shownOf(player.state().channels[c]);

    std::printf("trace: %d rows, speed %d, %d BPM, %d frames per tick\n", rows, player.state().speed,
                player.state().bpm, player.state().samplesPerTick);
    int rowStarts = 0;
    // A tick count bound as well, so a module whose speed effect stretches rows
    // cannot keep the trace going for ever (a row lasts at most 31 ticks).
    for (long tickCount = 0; tickCount < 32L * rows; ++tickCount) {
        const int32_t tick = player.state().tick;
        if (tick == 0 && rowStarts++ == rows) break;
        music::songTick(player.state());
        std::printf("order %d row %d tick %d\n", player.state().orderPosition, player.state().row, tick);
        for (int c = 0; c < channels; ++c) {
            const music::Channel& ch = player.state().channels[c];
            const Shown now = shownOf(ch);
            if (ch.flags == 0 && now == previous[c]) continue;
            previous[c] = now;
            std::printf("  ch %2d: period %d", c + 1, ch.period);
            if (ch.periodDelta) std::printf("%+d", ch.periodDelta);
            std::printf(" volume %d panning %d env %d/%d fadeout %d%s flags %s voice %d\n", ch.volume,
                        ch.panning, ch.volumeEnvelope.value, ch.panningEnvelope.value, ch.fadeout, ch.keyOff ? " released" : "",
                        flagNames(ch.flags).c_str(), ch.voice ? ch.voice->index : -1);
        }
    }
}
