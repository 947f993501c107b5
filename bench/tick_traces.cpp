// The traces. Pitch is read where each player turns it into sound: our voice's
// resampling step, libxmp's period; volume likewise from our voice (0..127)
// and libxmp's channel volume, both with the global volume applied.
#include "bench/tick_traces.h"

#include <libopenmpt/libopenmpt.h>
#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "bench/agreement_measures.h"
#include "music/channel.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "music/player_state.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"

namespace agreement {
namespace {

constexpr double c4Hz = 8363.0;


// Null, with the loader's reason in error, when our loader refuses the module.
std::unique_ptr<music::Song> loadOurs(const std::vector<uint8_t>& module, std::string& error) {
    music::LoadError loadError;
    std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(module, nullptr, &loadError);
    if (!song) error = std::string("ours: ") + loadError.message;
    return song;
}

}  // namespace

bool ourTicks(const std::vector<uint8_t>& module, music::Profile profile, int32_t count, std::vector<Tick>& ticks,
              std::string& error) {
    const std::unique_ptr<music::Song> song = loadOurs(module, error);
    if (!song) return false;
    music::Player player(*song, sampleRate, profile);
    ticks.clear();
    std::vector<float> mix;
    for (int32_t k = 0; k < count; ++k) {
        Tick t;
        t.tick = player.state().tick;
        music::songTick(player.state());
        t.frames = player.state().samplesPerTick;
        // Each tick mixed as the player mixes it, so that a sample that ends
        // stops its voice; the state is read after it, as libxmp reports its
        // own after each frame.
        mix.assign(size_t(player.state().samplesPerTick) * 2, 0.0f);
        music::mixVoices(player.state().voices, player.sizes(), mix.data(), player.state().samplesPerTick);
        t.order = player.state().orderPosition;
        t.row = player.state().row;
        for (int32_t c = 0; c < std::min<int32_t>(tracedChannels, song->channelCount); ++c) {
            const music::Voice* voice = player.state().channels[c].voice;
            if (voice == nullptr || voice->sample == nullptr) continue;
            ChannelTick& ct = t.channels[c];
            ct.sounding = true;
            const double step = voice->stepWhole + voice->stepFraction / 4294967296.0;
            ct.pitch = step > 0 ? 12 * std::log2(step * sampleRate / c4Hz) : -99;
            ct.volume = voice->volume / 127.0;
            // The pan number as the module gives it (0 left), as libxmp reports
            // it. The tracker's voices count from the right; the show's take
            // the module's number as it stands.
            ct.panning = profile == music::Profile::tracker ? 1.0 - voice->panning / 255.0 : voice->panning / 255.0;
        }
        ticks.push_back(t);
    }
    return true;
}

bool xmpTicks(const std::vector<uint8_t>& module, int32_t count, std::vector<Tick>& ticks, std::string& error) {
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, module.data(), long(module.size())) != 0 ||
        xmp_start_player(context, sampleRate, 0) != 0) {
        error = "libxmp refused the module";
        xmp_free_context(context);
        return false;
    }
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_module_info info{};
    xmp_get_module_info(context, &info);
    const int32_t channels = std::min<int32_t>(tracedChannels, info.mod->chn);
    ticks.clear();
    auto frame = std::make_unique<xmp_frame_info>();
    for (int32_t k = 0; k < count; ++k) {
        if (xmp_play_frame(context) != 0) break;
        xmp_get_frame_info(context, frame.get());
        if (frame->loop_count > 0) break;
        Tick t;
        t.order = frame->pos;
        t.row = frame->row;
        t.tick = frame->frame;
        for (int32_t c = 0; c < channels; ++c) {
            const xmp_channel_info& ci = frame->channel_info[c];
            ChannelTick& ct = t.channels[c];
            ct.sounding = ci.period > 0 && ci.sample != 0xff;
            // libxmp's period, in its own unit times 4096, is inversely
            // proportional to the frequency; C-4 of an untuned sample is 428
            // of its Amiga periods.
            ct.pitch = ci.period > 0 ? 12 * std::log2(428.0 * 4096.0 / ci.period) : -99;
            ct.volume = ci.volume / double(info.vol_base);
            ct.panning = ci.pan / 255.0;
        }
        ticks.push_back(t);
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return true;
}

bool ourRowStarts(const std::vector<uint8_t>& module, music::Profile profile, double seconds,
                  std::vector<RowStart>& rows, std::string& error) {
    const std::unique_ptr<music::Song> song = loadOurs(module, error);
    if (!song) return false;
    music::Player player(*song, sampleRate, profile);
    rows.clear();
    int64_t frames = 0;
    while (double(frames) < seconds * sampleRate) {
        music::songTick(player.state());
        // A row held by a pattern delay or looped onto itself starts once, as
        // libopenmpt's reports can only show it.
        if (rows.empty() || rows.back().order != player.state().orderPosition || rows.back().row != player.state().row)
            rows.push_back({player.state().orderPosition, player.state().row, double(frames) / sampleRate});
        frames += player.state().samplesPerTick;
    }
    return true;
}

bool openmptRowStarts(const std::vector<uint8_t>& module, double seconds, std::vector<RowStart>& rows,
                      std::string& error) {
    openmpt_module* mod =
        openmpt_module_create_from_memory2(module.data(), module.size(), nullptr, nullptr, nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
    if (mod == nullptr) {
        error = "libopenmpt refused the module";
        return false;
    }
    openmpt_module_set_repeat_count(mod, -1);
    rows.clear();
    // Small reads place each row start within a read's length; the row the
    // module reports after a read is the one playing at its end.
    constexpr size_t chunkFrames = 32;
    int16_t pcm[chunkFrames * 2];
    int64_t frames = 0;
    int32_t order = -1, row = -1;
    while (double(frames) < seconds * sampleRate) {
        const int32_t nowOrder = openmpt_module_get_current_order(mod);
        const int32_t nowRow = openmpt_module_get_current_row(mod);
        if (nowOrder != order || nowRow != row) {
            order = nowOrder;
            row = nowRow;
            rows.push_back({order, row, double(frames) / sampleRate});
        }
        const size_t got = openmpt_module_read_interleaved_stereo(mod, sampleRate, chunkFrames, pcm);
        if (got == 0) break;
        frames += int64_t(got);
    }
    openmpt_module_destroy(mod);
    return true;
}

}  // namespace agreement
