// The benchmark modules, made from code so that the same bytes come out on
// every machine.
#include "bench/bench_modules.h"

#include <cmath>

#include "audio/embedded_module.h"
#include "platform/resources.h"
#include "tools/xmwriter/xm_writer.h"

namespace benchmodules {
namespace {

// Shared generator state: busyModuleRecord reseeds it from the channel count and BPM, then
// makeSample's noise and the pattern notes draw from it in call order, so reordering instruments
// and patterns changes the bytes.
uint32_t randomState = 0x2545F491u;
int32_t nextRandom(int32_t range) {
    // A linear congruential step; the low 8 bits are dropped and the rest reduced modulo range,
    // giving values in [0, range), so range must be positive.
    randomState = randomState * 1664525u + 1013904223u;
    return int32_t((randomState >> 8) % uint32_t(range));
}

xmwriter::XmSample makeSample(int kind) {
    using xmwriter::XmLoop;
    xmwriter::XmSample sample;
    sample.bits = 16;
    // Kinds repeat every four: kind 0 is 1500 frames, 1 is 4000, 2 is 6500, 3 is 9000, and kind 4
    // is 1500 again.
    const int length = 1500 + 2500 * (kind % 4);
    const double period = 40.0 + 13.0 * kind;
    for (int i = 0; i < length; ++i) {
        const double phase = std::fmod(i / period, 1.0);
        double value = 0;
        switch (kind % 4) {
            case 0: value = 2 * phase - 1; break;                         // saw
            case 1: value = phase < 0.5 ? 0.8 : -0.8; break;              // square
            case 2: value = std::sin(2 * M_PI * phase); break;            // sine
            // nextRandom(2001) gives 0 to 2000, so the noise spans -0.7 to 0.7.
            default: value = (nextRandom(2001) - 1000) / 1000.0 * 0.7;    // noise
        }
        sample.frames.push_back(int16_t(std::lround(value * 12000)));
    }
    // kind % 3 picks forward, ping-pong or, for 2 and 5, no loop; kind 0 loops frames 375 to 1124
    // of its 1500.
    if (kind % 3 == 0) {
        sample.loop = XmLoop::forward;
        sample.loopStartFrames = uint32_t(length / 4);
        sample.loopLengthFrames = uint32_t(length / 2);
    } else if (kind % 3 == 1) {
        sample.loop = XmLoop::pingPong;
        sample.loopStartFrames = uint32_t(length / 3);
        sample.loopLengthFrames = uint32_t(length / 2);
    }
    sample.volume = uint8_t(40 + 3 * kind);
    // Over kinds 0 to 7 panning runs 32 to 200 and volume 40 to 61, both within a byte.
    sample.panning = uint8_t(32 + 24 * kind);
    sample.relativeNote = int8_t(kind % 2 == 0 ? 0 : 12);
    return sample;
}

xmwriter::XmInstrument makeInstrument(int kind) {
    xmwriter::XmInstrument instrument;
    // Every key maps to sample 0, the instrument's only sample.
    instrument.sampleMap.fill(0);
    instrument.samples = {makeSample(kind)};
    instrument.fadeout = uint16_t(200 + 150 * kind);
    auto& volume = instrument.volumeEnvelope;
    volume.points = {{0, 0}, {3, 64}, {12, 40}, {30, 32}, {60, 8}};
    volume.type = 1 | 2;  // on, sustain
    volume.sustain = 3;
    if (kind % 2 == 1) {
        volume.type |= 4;  // and a loop between the second and third points
        volume.loopStart = 1;
        volume.loopEnd = 2;
    }
    // Kinds 2 and 5 get a panning envelope looping over all four points.
    if (kind % 3 == 2) {
        instrument.panningEnvelope.points = {{0, 32}, {10, 0}, {20, 64}, {30, 32}};
        instrument.panningEnvelope.type = 1 | 4;
        instrument.panningEnvelope.loopStart = 0;
        instrument.panningEnvelope.loopEnd = 3;
    }
    return instrument;
}

}  // namespace

xmwriter::XmModule busyModuleRecord(int channels, int bpm) {
    // Seeded from the arguments, so the 16- and 32-channel modules differ but each is the same
    // every run.
    randomState = uint32_t(channels * 7919 + bpm);
    xmwriter::XmModule module;
    module.name = "busy " + std::to_string(channels);
    module.channelCount = uint16_t(channels);
    module.defaultSpeed = 6;
    module.defaultBpm = uint16_t(bpm);
    module.orders = {0, 1, 2, 3};
    for (int kind = 0; kind < 8; ++kind) module.instruments.push_back(makeInstrument(kind));
    static const int scale[] = {0, 2, 3, 5, 7, 8, 10};
    for (int p = 0; p < 4; ++p) {
        xmwriter::XmPattern pattern;
        pattern.rowCount = 64;
        pattern.cells.resize(size_t(64 * channels));
        for (int row = 0; row < 64; ++row) {
            for (int ch = 0; ch < channels; ++ch) {
                xmwriter::XmCell& cell = pattern.cells[size_t(row * channels + ch)];
                // Channel 0 in pattern 0 plays every row; channel 3 there plays every fourth.
                const int every = 1 + (ch + p) % 4;
                if (row % every != 0) continue;
                // About one played cell in ten is a key-off with no instrument.
                if (nextRandom(10) == 0) {
                    cell.note = xmwriter::xmKeyOff;
                    continue;
                }
                const int octave = 2 + (ch % 4);
                // Octaves 2 to 5 by channel; channel 1 with scale step 4 gives 1 + 36 + 7 = 44.
                cell.note = uint8_t(1 + 12 * octave + scale[nextRandom(7)]);
                cell.instrument = uint8_t(1 + (ch + p) % 8);
                // Volume column set-volume values, 24 to 64.
                cell.volume = uint8_t(0x10 + 24 + nextRandom(41));
            }
        }
        module.patterns.push_back(std::move(pattern));
    }
    return module;
}

std::vector<uint8_t> busyModule(int channels, int bpm) { return xmwriter::writeXm(busyModuleRecord(channels, bpm)); }

std::vector<NamedModule> benchmarkModules() {
    std::vector<NamedModule> modules;
    const platform::ResourceBytes embedded = platform::findResource(music::moduleResourceId);
    // The embedded tune is listed only when the resource is present.
    if (embedded.data != nullptr) {
        modules.push_back({"embedded", {embedded.data, embedded.data + embedded.size}});
    }
    modules.push_back({"busy-16ch", busyModule(16, 125)});
    modules.push_back({"busy-32ch", busyModule(32, 140)});
    return modules;
}

}  // namespace benchmodules
