// The wave-out device: the default mapper for 16-bit stereo PCM, no callback,
// one header flagged to loop for ever, the play position in bytes.
#include "platform/audio_device.h"

#include <windows.h>
#include <mmsystem.h>

namespace platform {

namespace {

class WaveOutDevice final : public AudioDevice {
public:
    bool open(int32_t framesPerSecond) override {
        WAVEFORMATEX format{};
        format.wFormatTag = WAVE_FORMAT_PCM;
        format.nChannels = 2;
        format.nSamplesPerSec = DWORD(framesPerSecond);
        format.nAvgBytesPerSec = DWORD(framesPerSecond) * 4;
        format.nBlockAlign = 4;
        format.wBitsPerSample = 16;
        format.cbSize = 0;
        device_ = nullptr;
        if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) {
            device_ = nullptr;
            return false;
        }
        return true;
    }

    void prepareLoop(const void* buffer, uint32_t bytes) override {
        header_ = WAVEHDR{};
        header_.lpData = static_cast<LPSTR>(const_cast<void*>(buffer));
        header_.dwBufferLength = bytes;
        header_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
        header_.dwLoops = 0xFFFFFFFF;
        waveOutPrepareHeader(device_, &header_, sizeof header_);
    }

    void startLoop() override { waveOutWrite(device_, &header_, sizeof header_); }

    uint32_t playPositionBytes() override {
        MMTIME time{};
        time.wType = TIME_BYTES;
        waveOutGetPosition(device_, &time, sizeof time);
        // A driver may answer in another format when bytes are not supported;
        // samples are frames of 4 bytes here.
        if (time.wType == TIME_SAMPLES) return uint32_t(time.u.sample) * 4;
        return uint32_t(time.u.cb);
    }

    // Errors are ignored on the way down, so a device that never opened can be
    // reset, unprepared and closed without effect.
    void pause(bool paused) override {
        if (paused) {
            waveOutPause(device_);
        } else {
            waveOutRestart(device_);
        }
    }
    void reset() override { waveOutReset(device_); }
    void unprepareLoop() override { waveOutUnprepareHeader(device_, &header_, sizeof header_); }
    void close() override {
        waveOutClose(device_);
        device_ = nullptr;
    }

private:
    HWAVEOUT device_ = nullptr;
    WAVEHDR header_{};
};

}  // namespace

AudioDevice& systemAudioDevice() {
    // The system's one default output, one device object for the process.
    static WaveOutDevice device;
    return device;
}

}  // namespace platform
