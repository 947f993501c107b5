// The looping output: a ring of blocks the device plays round and round, kept
// full by a feeder thread that pulls each block from a Player. It owns none of
// the player's state; start, stop and the heard position are its operations.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

#include "music/player.h"

namespace platform {
class AudioDevice;
struct Thread;
}  // namespace platform

namespace music {

// The ring's layout at an output rate: twice `bufferMilliseconds` of 20 ms
// blocks.
struct RingSizes {
    int32_t blockFrames = 0;  // 884 at 44100 Hz
    int32_t ringFrames = 0;   // 88400 at 44100 Hz and 1000 ms
    int32_t blockCount = 0;   // 100
};
RingSizes ringSizes(int32_t mixRate, int32_t bufferMilliseconds);

// The show's ring: two seconds.
inline constexpr int32_t showBufferMilliseconds = 1000;

class AudioOutput {
public:
    explicit AudioOutput(platform::AudioDevice& device,
                         int32_t bufferMilliseconds = showBufferMilliseconds);
    // Stops whatever plays.
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // Stops whatever plays, puts the player back at the song's start, renders
    // the first ring's worth on the calling thread, starts the device looping
    // the ring and starts the feeder thread. False when the device cannot be
    // opened (after the player was prepared) or when a buffer or the thread
    // cannot be had. The player must stay alive until the next stop.
    bool startPlayback(Player& player);

    // Stops the feeder and the device and frees the buffers; safe when nothing
    // plays, and always true.
    bool stopPlayback();

    // Holds the device where it plays, or lets it play on; the feeder then
    // has nothing to refill. Only while playing.
    void pause(bool paused);

    // The order position, row and elapsed milliseconds of the music being
    // heard, to within a block; 0 while nothing has been started.
    int32_t playingOrder() const;
    int32_t playingRow() const;
    int32_t playingTimeMs() const;

private:
    struct PositionRecord;

    static void feederProcedure(void* self);
    void feed();
    static void refillProcedure(void* self);
    // One pass of the feeder: renders every block the device's cursor has left.
    void refill();
    // Renders the next block of the ring. Only the feeder (and the start's
    // prefill) calls this.
    void fillBlock();
    void waitWhileFeederBusy() const;
    PlayPosition heardPosition() const;

    platform::AudioDevice& device_;
    const int32_t bufferMilliseconds_;
    RingSizes ring_;
    Player* player_ = nullptr;
    bool deviceOpen_ = false;
    platform::Thread* feederThread_ = nullptr;
    // The device calls refill itself; there is no feeder thread.
    bool refilledByDevice_ = false;
    std::unique_ptr<int16_t[]> waveBuffer_;
    std::unique_ptr<PositionRecord[]> positionRecords_;
    int32_t writeBlock_ = 0;
    std::atomic<int32_t> heardBlock_{0};

    // The only state the feeder and the starting thread share. Release on every
    // write, acquire on every read: what the feeder wrote before clearing
    // feederBusy or setting feederFinished is visible to the stopping thread.
    std::atomic<uint8_t> feederExit_{0};
    std::atomic<uint8_t> feederBusy_{0};
    std::atomic<uint8_t> feederFinished_{1};

    // The device counts played bytes in 32 bits, which wrap after about 6.8
    // hours at 44100 Hz; 2^32 is no multiple of the ring, so the feeder keeps
    // its own 64-bit count from the differences and the ring position never
    // jumps.
    uint32_t lastDeviceBytes_ = 0;
    uint64_t playedBytes_ = 0;
};

}  // namespace music
