// libxmp and libopenmpt behind one small interface, set up alike: 44100 Hz,
// stereo, 16-bit, linear interpolation, full stereo separation, looping.
#include "bench/peer_players.h"

#include <libopenmpt/libopenmpt.h>
#include <libopenmpt/libopenmpt_ext.h>
#include <xmp.h>

namespace peers {
namespace {

// Both peers are opened and read at this rate.
constexpr int rate = 44100;

// Owns an xmp context holding a loaded module and a started player. The destructor ends, releases
// and frees them in the reverse of openXmp's order.
class XmpPlayer final : public PeerPlayer {
public:
    explicit XmpPlayer(xmp_context context) : context_(context) {}
    ~XmpPlayer() override {
        xmp_end_player(context_);
        xmp_release_module(context_);
        xmp_free_context(context_);
    }
    const char* name() const override { return "libxmp"; }
    void render(uint32_t frames, std::vector<int16_t>& pcm) override {
        // libxmp counts the buffer in bytes: each frame is two 16-bit samples, four bytes, so 1000
        // frames ask for 4000 bytes into 2000 samples.
        pcm.resize(size_t(frames) * 2);
        // Loop count 0: the module repeats for ever, as ours does.
        xmp_play_buffer(context_, pcm.data(), int(frames * 4), 0);
    }
    double songSeconds() override {
        xmp_module_info info{};
        xmp_get_module_info(context_, &info);
        // The duration of the first sequence, converted from milliseconds to seconds; 0 when
        // libxmp reports no sequence.
        return info.num_sequences > 0 ? info.seq_data[0].duration / 1000.0 : 0.0;
    }
    int32_t channelCount() override {
        xmp_module_info info{};
        xmp_get_module_info(context_, &info);
        return info.mod != nullptr ? info.mod->chn : 0;
    }
    void soloChannel(int32_t channel) override {
        // A negative channel makes the mute condition false for every channel, so all are unmuted.
        // channelCount is asked again on each pass of the loop.
        for (int32_t c = 0; c < channelCount(); ++c) xmp_channel_mute(context_, c, channel >= 0 && c != channel);
    }

private:
    xmp_context context_;
};

// Destroys only the extended module. The plain module it reads from belongs to that extended
// module, and the interactive interface is a copy used for muting.
class OpenmptPlayer final : public PeerPlayer {
public:
    OpenmptPlayer(openmpt_module_ext* extended, const openmpt_module_ext_interface_interactive& interactive)
        : extended_(extended), module_(openmpt_module_ext_get_module(extended)), interactive_(interactive) {}
    ~OpenmptPlayer() override { openmpt_module_ext_destroy(extended_); }
    const char* name() const override { return "libopenmpt"; }
    void render(uint32_t frames, std::vector<int16_t>& pcm) override {
        pcm.resize(size_t(frames) * 2);
        size_t done = 0;
        // libopenmpt may return fewer frames than asked, so reads repeat; a read of zero stops and
        // leaves the rest of pcm as the resize left it.
        while (done < frames) {
            const size_t got = openmpt_module_read_interleaved_stereo(
                module_, rate, frames - done, pcm.data() + 2 * done);
            if (got == 0) break;
            done += got;
        }
    }
    double songSeconds() override { return openmpt_module_get_duration_seconds(module_); }
    int32_t channelCount() override { return openmpt_module_get_num_channels(module_); }
    void soloChannel(int32_t channel) override {
        for (int32_t c = 0; c < channelCount(); ++c)
            interactive_.set_channel_mute_status(extended_, c, channel >= 0 && c != channel);
    }

private:
    // The extended module owns the plain one; its interactive interface mutes channels.
    openmpt_module_ext* extended_;
    openmpt_module* module_;
    openmpt_module_ext_interface_interactive interactive_;
};

}  // namespace

// On each failure the function undoes whatever had already succeeded and returns null with the
// reason. On success the caller owns the returned player and must delete it.
PeerPlayer* openXmp(const std::vector<uint8_t>& module, std::string& error) {
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, module.data(), long(module.size())) != 0) {
        error = "libxmp refused the module";
        xmp_free_context(context);
        return nullptr;
    }
    if (xmp_start_player(context, rate, 0) != 0) {
        error = "libxmp cannot start playing";
        xmp_release_module(context);
        xmp_free_context(context);
        return nullptr;
    }
    // These are set after the player has started: linear interpolation, a mix of 100 for full
    // stereo separation, and DSP effects off.
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_set_player(context, XMP_PLAYER_MIX, 100);
    xmp_set_player(context, XMP_PLAYER_DSP, 0);
    return new XmpPlayer(context);
}

PeerPlayer* openOpenmpt(const std::vector<uint8_t>& module, std::string& error) {
    int code = 0;
    const char* message = nullptr;
    openmpt_module_ext* extended = openmpt_module_ext_create_from_memory(
        module.data(), module.size(), nullptr, nullptr, nullptr, nullptr, &code, &message, nullptr);
    if (extended == nullptr) {
        error = std::string("libopenmpt refused the module: ") + (message ? message : "?");
        openmpt_free_string(message);
        return nullptr;
    }
    openmpt_free_string(message);
    openmpt_module_ext_interface_interactive interactive{};
    // The interface is copied in by size. Without it soloChannel could not mute, so the module is
    // refused.
    if (!openmpt_module_ext_get_interface(extended, LIBOPENMPT_EXT_C_INTERFACE_INTERACTIVE, &interactive,
                                          sizeof interactive)) {
        error = "libopenmpt has no interactive interface";
        openmpt_module_ext_destroy(extended);
        return nullptr;
    }
    openmpt_module* loaded = openmpt_module_ext_get_module(extended);
    // A repeat count of -1 loops for ever, so rendering never runs out. A filter length of 2 gives
    // linear interpolation, at 100 percent stereo separation.
    openmpt_module_set_repeat_count(loaded, -1);
    openmpt_module_set_render_param(loaded, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
    openmpt_module_set_render_param(loaded, OPENMPT_MODULE_RENDER_STEREOSEPARATION_PERCENT, 100);
    return new OpenmptPlayer(extended, interactive);
}

}  // namespace peers
