// Speed of the mixer alone (voices x frames, looping and one-shot), of a
// whole-song render through the playback path, for each benchmark module, and
// of measuring a song's length where speed, tempo and loops make it costly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/bench_modules.h"
#include "music/mixer.h"
#include "music/player.h"
#include "music/song.h"
#include "music/song_length.h"
#include "music/voice.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

constexpr double rate = 44100.0;

// 200000 frames of noise; with a loop it repeats frames 1000..198999.
music::Sample& noiseSample(bool looping) {
    static music::Sample samples[2];
    music::Sample& sample = samples[looping ? 1 : 0];
    if (!sample.data) {
        sample.length = 200000;
        sample.loopType = looping ? music::loopForward : music::loopNone;
        sample.loopStart = looping ? 1000 : 0;
        sample.loopLength = looping ? 198000 : sample.length;
        sample.data.reset(new int16_t[sample.length + music::sampleSlackFrames]());
        uint32_t state = 1;
        for (uint32_t i = 0; i < sample.length; ++i) {
            state = state * 1664525u + 1013904223u;
            sample.data[i] = int16_t(state >> 16);
        }
        if (looping) sample.data[sample.loopStart + sample.loopLength] = sample.data[sample.loopStart];
    }
    return sample;
}

void startVoice(music::Voice& voice, const music::Sample& sample, int slot) {
    voice = music::Voice{};
    voice.index = slot;
    voice.sample = &sample;
    voice.direction = music::voiceForward;
    // Steps from about 0.5 to 1.5 frames per frame, gains all over the range.
    voice.stepWhole = slot % 3 == 2 ? 1 : 0;
    voice.stepFraction = 0x80000000u + uint32_t(slot) * 0x01234567u;
    voice.targetLeft = voice.lastTargetLeft = (slot * 37) % 128;
    voice.targetRight = voice.lastTargetRight = 127 - voice.targetLeft;
    voice.currentLeft = voice.targetLeft * 256;
    voice.currentRight = voice.targetRight * 256;
}

void MixVoices(benchmark::State& state) {
    const int voiceTotal = int(state.range(0));
    const int32_t frames = int32_t(state.range(1));
    const music::Sample& sample = noiseSample(state.range(2) != 0);
    static music::Voice voices[music::voiceCount];
    const music::OutputSizes sizes = music::outputSizes(music::defaultMixRate);
    for (int slot = 0; slot < music::voiceCount; ++slot) {
        if (slot < voiceTotal) {
            startVoice(voices[slot], sample, slot);
        } else {
            voices[slot] = music::Voice{};
        }
    }
    std::vector<float> out(size_t(frames) * 2);
    for (auto _ : state) {
        music::mixVoices(voices, sizes, out.data(), frames);
        benchmark::DoNotOptimize(out.data());
        for (int slot = 0; slot < voiceTotal; ++slot) {
            if (voices[slot].sample == nullptr) startVoice(voices[slot], sample, slot);
        }
    }
    state.SetItemsProcessed(state.iterations() * frames * voiceTotal);
    state.counters["xRealTime"] =
        benchmark::Counter(double(frames) / rate * double(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(MixVoices)
    ->ArgsProduct({{8, 32, 64}, {884, 8192}, {1, 0}})
    ->ArgNames({"voices", "frames", "looping"});

void RenderSong(benchmark::State& state) {
    static const std::vector<benchmodules::NamedModule> modules = benchmodules::benchmarkModules();
    const benchmodules::NamedModule& module = modules[size_t(state.range(0))];
    state.SetLabel(module.name);
    music::LoadError error;
    const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(module.bytes, nullptr, &error);
    if (song == nullptr) {
        state.SkipWithError(error.message);
        return;
    }
    const uint32_t frames = uint32_t(30 * rate);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    for (auto _ : state) {
        music::Player player(*song);
        player.render(pcm.data(), int32_t(frames));
        benchmark::DoNotOptimize(pcm.data());
    }
    state.counters["xRealTime"] = benchmark::Counter(
        double(frames) / rate * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(RenderSong)->DenseRange(0, 2)->UseRealTime()->Unit(benchmark::kMillisecond);

// Blank patterns at speeds and tempos a header allows but no song uses (rows
// of tens of thousands of ticks of three frames), and pattern loops nested in
// 32 channels at one tick a row: each would take a measure that steps ticks
// through the replayer from seconds to hours. Last, loops tangled across the
// channels as the fuzzer made them (loop starts that later rows move, one
// channel's count read at several rows), whose passes the measure still
// counts one by one where no cycle shows.
std::vector<uint8_t> costlyToMeasure(int which) {
    xmwriter::XmModule m;
    m.patterns.resize(1);
    if (which < 2) {
        m.channelCount = which == 0 ? 2 : 32;
        m.defaultSpeed = which == 0 ? 30789 : 32767;
        m.defaultBpm = which == 0 ? 25972 : 32767;
        m.orders.assign(256, 0);
        return xmwriter::writeXm(m);
    }
    m.channelCount = 32;
    m.defaultSpeed = 1;
    m.defaultBpm = 32767;
    m.orders = {0};
    std::vector<xmwriter::XmCell>& cells = m.patterns[0].cells;
    cells.resize(64 * 32);
    const auto loop = [&cells](int row, int first, int last, uint8_t param) {
        for (int c = first; c <= last; ++c) cells[size_t(row) * 32 + size_t(c)] = {0, 0, 0, 0x0E, param};
    };
    if (which == 2) {
        for (int c = 0; c < 32; ++c) {
            loop(0, c, c, 0x60);
            loop(c + 1, c, c, 0x6F);
        }
        return xmwriter::writeXm(m);
    }
    const struct {
        int row, first, last;
        uint8_t param;
    } tangle[] = {{0, 0, 7, 0x60},   {0, 9, 30, 0x60},  {0, 31, 31, 0x6F},  {2, 0, 0, 0x6F},  {5, 4, 31, 0x60},
                  {6, 0, 2, 0x60},   {6, 3, 3, 0x6F},   {7, 4, 4, 0x6F},    {8, 1, 1, 0x6F},  {10, 9, 9, 0x6F},
                  {11, 10, 10, 0x6F}, {12, 11, 11, 0x6F}, {12, 23, 31, 0x60}, {13, 0, 5, 0x60}, {13, 6, 6, 0x6F},
                  {15, 14, 14, 0x6F}, {16, 15, 15, 0x6F}, {17, 13, 13, 0x6F}, {18, 14, 14, 0x6F}};
    for (const auto& run : tangle) loop(run.row, run.first, run.last, run.param);
    return xmwriter::writeXm(m);
}

void MeasureSongLength(benchmark::State& state) {
    static const char* const names[] = {"2 channels, speed 30789, tempo 25972", "32 channels, speed and tempo 32767",
                                        "loops nested in 32 channels", "loops tangled across 32 channels"};
    const music::Profile profile = state.range(1) ? music::Profile::tracker : music::Profile::show;
    state.SetLabel(std::string(names[state.range(0)]) + ", " + music::profileName(profile));
    music::LoadError error;
    const std::unique_ptr<music::Song> song =
        moduleio::loadSongFromBytes(costlyToMeasure(int(state.range(0))), nullptr, &error);
    if (song == nullptr) {
        state.SkipWithError(error.message);
        return;
    }
    for (auto _ : state) benchmark::DoNotOptimize(music::measureSongLength(*song, music::defaultMixRate, profile));
}
BENCHMARK(MeasureSongLength)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
