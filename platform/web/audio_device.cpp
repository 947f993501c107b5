// The sound output in a page: Web Audio plays the looping buffer through a
// script processor whose callback, on the page's one thread, reads the next
// frames of the loop and then has the output refill what it read.
#include "platform/audio_device.h"

#include <emscripten.h>

#include <vector>

// The page's side of the device. The context runs at the song's rate and the
// browser resamples to the sound card.
EM_JS(int, webAudioOpen, (int framesPerSecond), {
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
        var context = new Context({sampleRate : framesPerSecond});
        context.resume();
        Module.morrowfadeAudio = {context : context, node : null};
        return 1;
    } catch (error) {
        return 0;
    }
});

EM_JS(void, webAudioStart, (int callbackFrames), {
    var audio = Module.morrowfadeAudio;
    var node = audio.context.createScriptProcessor(callbackFrames, 0, 2);
    node.onaudioprocess = function(event) {
        var frames = event.outputBuffer.length;
        var at = Module._morrowfadeAudioProcess(frames) >> 2;
        var left = HEAPF32.subarray(at, at + frames);
        var right = HEAPF32.subarray(at + frames, at + 2 * frames);
        event.outputBuffer.getChannelData(0).set(left);
        event.outputBuffer.getChannelData(1).set(right);
        // What was played, as 16-bit stereo, for whoever asked for it (the
        // browser tests compare it with the offline render).
        if (Module.soundRecording) {
            var pcm = new Int16Array(2 * frames);
            for (var i = 0; i < frames; ++i) {
                pcm[2 * i] = Math.round(left[i] * 32768);
                pcm[2 * i + 1] = Math.round(right[i] * 32768);
            }
            Module.soundRecording.push(pcm);
        }
    };
    node.connect(audio.context.destination);
    audio.node = node;
});

EM_JS(void, webAudioStop, (), {
    var audio = Module.morrowfadeAudio;
    if (audio && audio.node) {
        audio.node.onaudioprocess = null;
        audio.node.disconnect();
        audio.node = null;
    }
});

EM_JS(void, webAudioClose, (), {
    var audio = Module.morrowfadeAudio;
    if (audio) audio.context.close();
    Module.morrowfadeAudio = null;
});

namespace platform {
namespace {

// About 93 ms at 44100 Hz: a frame of the show that takes long on a slow
// machine then still finds the audio callback ahead of it, at a latency no
// viewer can tell from the picture.
constexpr int32_t callbackFrames = 4096;

class WebAudioDevice final : public AudioDevice {
public:
    bool open(int32_t framesPerSecond) override {
        // Called from the click on "Action": a browser lets audio start only
        // after such a gesture.
        return webAudioOpen(framesPerSecond) != 0;
    }

    void prepareLoop(const void* buffer, uint32_t bytes) override {
        loop_ = static_cast<const int16_t*>(buffer);
        loopFrames_ = bytes / 4;
    }

    void startLoop() override {
        playedFrames_ = 0;
        paused_ = false;
        planar_.assign(size_t(callbackFrames) * 2, 0.0f);
        webAudioStart(callbackFrames);
    }

    uint32_t playPositionBytes() override { return uint32_t(playedFrames_ * 4); }

    void pause(bool paused) override { paused_ = paused; }

    void reset() override {
        webAudioStop();
        refill_ = nullptr;
    }

    void unprepareLoop() override {
        loop_ = nullptr;
        loopFrames_ = 0;
    }

    void close() override { webAudioClose(); }

    bool refillsFromCallback(RefillProcedure refill, void* context) override {
        refill_ = refill;
        refillContext_ = context;
        return true;
    }

    // The callback's work: the next frames of the loop as two planes of
    // floats (left, then right), silence while paused; then the refill.
    const float* process(int32_t frames) {
        if (frames > callbackFrames) frames = callbackFrames;
        float* left = planar_.data();
        float* right = left + frames;
        for (int32_t i = 0; i < frames; ++i) {
            if (paused_ || !loop_) {
                left[i] = right[i] = 0.0f;
                continue;
            }
            // 16-bit values over 32768 are exact in a float, so the sound
            // reaches Web Audio with the player's own bits.
            const uint64_t at = (playedFrames_++ % loopFrames_) * 2;
            left[i] = float(loop_[at]) / 32768.0f;
            right[i] = float(loop_[at + 1]) / 32768.0f;
        }
        if (refill_) refill_(refillContext_);
        return planar_.data();
    }

private:
    const int16_t* loop_ = nullptr;
    uint64_t loopFrames_ = 0;
    uint64_t playedFrames_ = 0;
    bool paused_ = false;
    std::vector<float> planar_;
    RefillProcedure refill_ = nullptr;
    void* refillContext_ = nullptr;
};

// The page's one audio context, called back by the browser.
WebAudioDevice webAudio;

}  // namespace

AudioDevice& systemAudioDevice() { return webAudio; }

}  // namespace platform

extern "C" EMSCRIPTEN_KEEPALIVE const float* morrowfadeAudioProcess(int32_t frames) {
    return platform::webAudio.process(frames);
}
