// The system's audio output on SDL2: SDL's callback copies from the loop at the
// play cursor and advances a byte count the feeder thread reads.
#include <SDL.h>
#include <alsa/asoundlib.h>
#include <dlfcn.h>

#include <atomic>
#include <cstring>

#include "platform/audio_device.h"

namespace platform {
namespace {

// alsa-lib prints its complaints (about nine lines on a machine without sound
// hardware) to stderr; the show reports a missing device by its silence alone.
void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// SDL (and ALSA) are loaded when a device is first opened rather than when the
// program starts: a tool that only ever renders to a file then does not pay
// for loading SDL's fifty-odd libraries, about 4 ms a run. The show has SDL
// loaded for its window already, and dlopen hands back that same library.
struct SdlAudioCalls {
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_OpenAudioDevice) openAudioDevice = nullptr;
    decltype(&SDL_CloseAudioDevice) closeAudioDevice = nullptr;
    decltype(&SDL_LockAudioDevice) lockAudioDevice = nullptr;
    decltype(&SDL_UnlockAudioDevice) unlockAudioDevice = nullptr;
    decltype(&SDL_PauseAudioDevice) pauseAudioDevice = nullptr;
    decltype(&snd_lib_error_set_handler) setAlsaErrorHandler = nullptr;  // null without ALSA
};

template <typename Function>
bool find(void* library, const char* name, Function& into) {
    into = reinterpret_cast<Function>(dlsym(library, name));
    return into != nullptr;
}

// Null when SDL cannot be loaded: then there is no device to open.
const SdlAudioCalls* sdlAudioCalls() {
    static const SdlAudioCalls calls = [] {
        SdlAudioCalls c;
        void* sdl = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
        if (sdl == nullptr || !find(sdl, "SDL_InitSubSystem", c.initSubSystem) ||
            !find(sdl, "SDL_QuitSubSystem", c.quitSubSystem) ||
            !find(sdl, "SDL_OpenAudioDevice", c.openAudioDevice) ||
            !find(sdl, "SDL_CloseAudioDevice", c.closeAudioDevice) ||
            !find(sdl, "SDL_LockAudioDevice", c.lockAudioDevice) ||
            !find(sdl, "SDL_UnlockAudioDevice", c.unlockAudioDevice) ||
            !find(sdl, "SDL_PauseAudioDevice", c.pauseAudioDevice)) {
            return SdlAudioCalls{};
        }
        if (void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL)) {
            find(alsa, "snd_lib_error_set_handler", c.setAlsaErrorHandler);
        }
        return c;
    }();
    return calls.initSubSystem != nullptr ? &calls : nullptr;
}

class SdlAudioDevice final : public AudioDevice {
public:
    bool open(int32_t framesPerSecond) override {
        if (device_ != 0) return false;
        sdl_ = sdlAudioCalls();
        if (sdl_ == nullptr) return false;
        if (sdl_->setAlsaErrorHandler != nullptr) sdl_->setAlsaErrorHandler(ignoreAlsaError);
        if (sdl_->initSubSystem(SDL_INIT_AUDIO) != 0) return false;
        SDL_AudioSpec wanted{};
        wanted.freq = framesPerSecond;
        wanted.format = AUDIO_S16LSB;
        wanted.channels = 2;
        wanted.samples = 512;
        wanted.callback = &SdlAudioDevice::fill;
        wanted.userdata = this;
        // No allowed changes: SDL converts to whatever the hardware wants, so
        // the loop's bytes are always read as this format.
        device_ = sdl_->openAudioDevice(nullptr, 0, &wanted, nullptr, 0);
        if (device_ == 0) {
            sdl_->quitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        return true;
    }

    void prepareLoop(const void* buffer, uint32_t bytes) override {
        if (device_ == 0) return;
        sdl_->lockAudioDevice(device_);
        loop_ = static_cast<const uint8_t*>(buffer);
        loopBytes_ = bytes;
        loopOffset_ = 0;
        playing_ = false;
        sdl_->unlockAudioDevice(device_);
    }

    void startLoop() override {
        if (device_ == 0) return;
        sdl_->lockAudioDevice(device_);
        playedBytes_.store(0, std::memory_order_release);
        loopOffset_ = 0;
        playing_ = loop_ != nullptr && loopBytes_ != 0;
        sdl_->unlockAudioDevice(device_);
        sdl_->pauseAudioDevice(device_, 0);
    }

    uint32_t playPositionBytes() override { return playedBytes_.load(std::memory_order_acquire); }

    // SDL stops calling back while paused, so the byte count stands still.
    void pause(bool paused) override {
        if (device_ != 0) sdl_->pauseAudioDevice(device_, paused ? 1 : 0);
    }

    void reset() override {
        if (device_ == 0) return;
        sdl_->pauseAudioDevice(device_, 1);
        // Under the device lock: once it is released the callback has finished
        // with the loop and will not look at it again.
        sdl_->lockAudioDevice(device_);
        playing_ = false;
        sdl_->unlockAudioDevice(device_);
        playedBytes_.store(0, std::memory_order_release);
    }

    void unprepareLoop() override {
        if (device_ == 0) return;
        sdl_->lockAudioDevice(device_);
        loop_ = nullptr;
        loopBytes_ = 0;
        sdl_->unlockAudioDevice(device_);
    }

    void close() override {
        if (device_ == 0) return;
        sdl_->closeAudioDevice(device_);
        device_ = 0;
        loop_ = nullptr;
        loopBytes_ = 0;
        playing_ = false;
        sdl_->quitSubSystem(SDL_INIT_AUDIO);
    }

private:
    static void SDLCALL fill(void* userdata, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioDevice*>(userdata);
        if (!self->playing_) {
            std::memset(stream, 0, size_t(length));
            return;
        }
        uint32_t left = uint32_t(length);
        while (left > 0) {
            const uint32_t run = std::min(left, self->loopBytes_ - self->loopOffset_);
            std::memcpy(stream, self->loop_ + self->loopOffset_, run);
            stream += run;
            left -= run;
            self->loopOffset_ += run;
            if (self->loopOffset_ == self->loopBytes_) self->loopOffset_ = 0;
        }
        self->playedBytes_.store(self->playedBytes_.load(std::memory_order_relaxed) +
                                     uint32_t(length),
                                 std::memory_order_release);
    }

    const SdlAudioCalls* sdl_ = nullptr;  // set by the first open
    SDL_AudioDeviceID device_ = 0;
    // Read by SDL's callback thread; changed only under the device lock.
    const uint8_t* loop_ = nullptr;
    uint32_t loopBytes_ = 0;
    uint32_t loopOffset_ = 0;
    bool playing_ = false;
    std::atomic<uint32_t> playedBytes_{0};
};

}  // namespace

AudioDevice& systemAudioDevice() {
    // SDL opens the default output once for the process, and its callback
    // finds the device through its user pointer; one device object serves it.
    static SdlAudioDevice device;
    return device;
}

}  // namespace platform
