// Prints a hash of everything the mixer produces for a fixed scene of voices,
// and of the first ten seconds of the embedded module through the whole player:
// built once optimised and once at -O0, the two must print the same line, which
// guards the float32 roundings that g++ drops when it vectorises.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "audio/embedded_module.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/song.h"
#include "music/voice.h"
#include "music/xm_loader.h"

namespace {

uint32_t randomState = 12345;
uint32_t nextRandom(uint32_t range) {
    randomState = randomState * 1664525u + 1013904223u;
    return (randomState >> 8) % range;
}

struct Hash {
    uint64_t value = 1469598103934665603ull;
    void add(const void* bytes, size_t count) {
        const auto* p = static_cast<const unsigned char*>(bytes);
        for (size_t i = 0; i < count; ++i) value = (value ^ p[i]) * 1099511628211ull;
    }
};

}  // namespace

int main() {
    using namespace music;
    // Samples of every loop kind, filled with noise.
    Sample samples[3];
    const uint8_t kinds[3] = {loopNone, loopForward, loopPingPong};
    for (int s = 0; s < 3; ++s) {
        Sample& sample = samples[s];
        sample.length = 3000 + 977 * uint32_t(s);
        sample.loopType = kinds[s];
        sample.loopStart = kinds[s] == loopNone ? 0 : 500 * uint32_t(s);
        sample.loopLength = kinds[s] == loopNone ? sample.length : sample.length - sample.loopStart;
        sample.data.reset(new int16_t[sample.length + sampleSlackFrames]());
        for (uint32_t i = 0; i < sample.length; ++i) {
            sample.data[i] = int16_t(int32_t(nextRandom(65536)) - 32768);
        }
        const uint32_t end = sample.loopStart + sample.loopLength;
        if (kinds[s] == loopForward) sample.data[end] = sample.data[sample.loopStart];
        if (kinds[s] == loopPingPong) sample.data[end] = sample.data[end - 1];
    }

    Voice voices[voiceCount];
    const OutputSizes sizes = outputSizes(defaultMixRate);
    std::vector<float> mix(2 * 2000);
    std::vector<int16_t> pcm(2 * 2000);
    Hash hash;
    for (int chunk = 0; chunk < 400; ++chunk) {
        // New notes and new targets on some voices between chunks, as ticks would.
        for (int v = 0; v < 24; ++v) {
            Voice& voice = voices[nextRandom(voiceCount)];
            if (voice.sample == nullptr || nextRandom(4) == 0) {
                voice = Voice{};
                voice.sample = &samples[nextRandom(3)];
                voice.direction = voiceForward;
                voice.stepWhole = nextRandom(3);
                voice.stepFraction = nextRandom(0xFFFFFF) << 8;
            }
            voice.targetLeft = int32_t(nextRandom(128));
            voice.targetRight = int32_t(nextRandom(128));
        }
        const int32_t frames = int32_t(1 + nextRandom(2000));
        std::memset(mix.data(), 0, mix.size() * sizeof(float));
        mixVoices(voices, sizes, mix.data(), frames);
        convertToPcm16(pcm.data(), mix.data(), frames);
        hash.add(mix.data(), size_t(frames) * 2 * sizeof(float));
        hash.add(pcm.data(), size_t(frames) * 2 * sizeof(int16_t));
        for (const Voice& voice : voices) {
            // Field by field: the record's padding is not part of the result.
            const int32_t state[] = {int32_t(voice.positionWhole), int32_t(voice.positionFraction),
                                     voice.direction,      voice.currentLeft,
                                     voice.currentRight,   voice.rampFramesLeft,
                                     voice.lastTargetLeft, voice.lastTargetRight,
                                     voice.sample != nullptr};
            hash.add(state, sizeof state);
            hash.add(&voice.rampStepLeft, sizeof(float));
            hash.add(&voice.rampStepRight, sizeof(float));
        }
    }

    // The embedded module: ten seconds through the sequencer, the replayer, the
    // voice update and the mixer.
    LoadError error;
    const std::unique_ptr<Song> song = loadSong(embeddedModuleCallbacks, "0", nullptr, &error);
    if (song == nullptr) {
        std::fprintf(stderr, "embedded module: %s\n", error.message);
        return 1;
    }
    {
        // The frames of the ring a 5 s buffer makes, from the days the ring was
        // hashed: the printed value stays comparable.
        constexpr int32_t frames = 442000;
        Player player(*song);
        std::vector<int16_t> music(size_t(frames) * 2);
        player.render(music.data(), frames);
        hash.add(music.data(), music.size() * sizeof(int16_t));
    }
    // The same module in the tracker's profile, whose volume glides over the
    // tick go through the mixer's stepped ramps; printed as a second value, so
    // that the first stays the show's.
    Hash trackerHash;
    {
        constexpr int32_t frames = 442000;
        Player player(*song, defaultMixRate, Profile::tracker);
        std::vector<int16_t> music(size_t(frames) * 2);
        player.render(music.data(), frames);
        trackerHash.add(music.data(), music.size() * sizeof(int16_t));
    }

    std::printf("%016" PRIx64 " %016" PRIx64 "\n", hash.value, trackerHash.value);
    return 0;
}
