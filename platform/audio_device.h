// The sound output: a device that plays one buffer of 16-bit stereo PCM round
// and round until it is reset, and reports how far it has played, in bytes.
#pragma once

#include <cstdint>

namespace platform {

// Shaped after a wave-out device with one looping header. Two kinds must live
// side by side in one program (the system's device and the offline one the
// show's capture mode and the tools use), hence an interface. All calls come
// from the thread that starts and stops playback, except playPositionBytes,
// which the feeder thread (or the device's own callback) calls while the loop
// plays.
class AudioDevice {
public:
    virtual ~AudioDevice() = default;

    // Opens the default output for signed 16-bit little-endian stereo at the
    // rate. False when there is none; nothing needs closing then.
    virtual bool open(int32_t framesPerSecond) = 0;
    // Makes the buffer the device's one loop (prepares its header).
    virtual void prepareLoop(const void* buffer, uint32_t bytes) = 0;
    // Starts playing the prepared loop from its first byte, for ever.
    virtual void startLoop() = 0;
    // Bytes played since startLoop: a 32-bit count that wraps, not a place in the loop.
    virtual uint32_t playPositionBytes() = 0;
    // Holds the loop where it is (the position stays) or plays on from there.
    virtual void pause(bool paused) = 0;
    // Stops at once and hands the buffer back: after it the device no longer reads it.
    virtual void reset() = 0;
    // Forgets the buffer given to prepareLoop.
    virtual void unprepareLoop() = 0;
    virtual void close() = 0;

    // A device that plays from a callback on the program's only thread (a
    // browser's audio) leaves no room for a feeder thread: it keeps `refill`
    // and calls it after each time it has read from the loop, and says so by
    // returning true. A device played on its own thread keeps the default.
    using RefillProcedure = void (*)(void* context);
    virtual bool refillsFromCallback(RefillProcedure refill, void* context) {
        (void)refill;
        (void)context;
        return false;
    }
};

// The operating system's output (SDL2 audio on Linux, wave-out on Windows).
AudioDevice& systemAudioDevice();

}  // namespace platform
