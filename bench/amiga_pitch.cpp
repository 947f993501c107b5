// Writes a one-channel module on the Amiga frequency table (a looped sine, notes
// across the octaves with finetunes and relative notes) and renders it with our
// replayer and mixer, for amiga-pitch-check.sh to compare with other players.
//
// usage: amiga_pitch MODULE.xm OURS.wav
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "music/mixer.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "music/player_state.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

// Segments of 16 rows at speed 6, 125 BPM: 1.92 s each. Instruments: 1 plain,
// 2 finetune +64, 3 finetune -100, 4 relative note +5.
struct Segment {
    uint8_t note, instrument;
};
constexpr Segment segments[] = {{49, 1}, {58, 1}, {25, 1}, {73, 1}, {49, 2}, {49, 3}, {49, 4}, {37, 3}};
constexpr int rowsPerSegment = 16;

xmwriter::XmModule pitchModule() {
    using namespace xmwriter;
    XmModule m;
    m.channelCount = 1;
    m.flags = 0;  // Amiga periods
    m.orders = {0};
    XmPattern p;
    p.rowCount = static_cast<uint16_t>(rowsPerSegment * std::size(segments));
    p.cells.resize(p.rowCount);
    for (size_t k = 0; k < std::size(segments); ++k)
        p.cells[k * rowsPerSegment] = {segments[k].note, segments[k].instrument, 0, 0, 0};
    m.patterns = {p};
    const int8_t finetunes[] = {0, 64, -100, 0};
    const int8_t relativeNotes[] = {0, 0, 0, 5};
    for (int i = 0; i < 4; ++i) {
        XmInstrument in;
        XmSample s;
        s.bits = 16;
        // 32 frames per cycle: C-4 (8363 Hz) sounds at 261.34 Hz.
        for (int f = 0; f < 32 * 64; ++f) s.frames.push_back(static_cast<int16_t>(std::lround(20000 * std::sin(f * 2 * M_PI / 32))));
        s.loop = XmLoop::forward;
        s.loopLengthFrames = static_cast<uint32_t>(s.frames.size());
        s.finetune = finetunes[i];
        s.relativeNote = relativeNotes[i];
        in.samples = {s};
        m.instruments.push_back(in);
    }
    return m;
}

void writeWav(const char* path, const std::vector<int16_t>& stereo, int32_t rate) {
    std::FILE* f = std::fopen(path, "wb");
    if (!f) return;
    const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
    auto u32 = [&](uint32_t v) { std::fwrite(&v, 4, 1, f); };
    auto u16 = [&](uint16_t v) { std::fwrite(&v, 2, 1, f); };
    std::fwrite("RIFF", 1, 4, f);
    u32(36 + dataBytes);
    std::fwrite("WAVEfmt ", 1, 8, f);
    u32(16);
    u16(1);
    u16(2);
    u32(static_cast<uint32_t>(rate));
    u32(static_cast<uint32_t>(rate) * 4);
    u16(4);
    u16(16);
    std::fwrite("data", 1, 4, f);
    u32(dataBytes);
    std::fwrite(stereo.data(), 2, stereo.size(), f);
    std::fclose(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: amiga_pitch MODULE.xm OURS.wav\n");
        return 2;
    }
    const std::vector<uint8_t> bytes = xmwriter::writeXm(pitchModule());
    std::FILE* f = std::fopen(argv[1], "wb");
    if (!f) return 1;
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);

    music::LoadError error;

    const std::unique_ptr<music::Song> song = moduleio::loadSongFromBytes(bytes, nullptr, &error);
    if (!song) {
        std::fprintf(stderr, "amiga_pitch: %s\n", error.message);
        return 1;
    }
    // Tick by tick, so each segment's frames are whole ticks.
    music::Player player(*song);
    const int totalTicks = 6 * rowsPerSegment * static_cast<int>(std::size(segments));
    std::vector<int16_t> out;
    std::vector<float> mix;
    std::vector<int16_t> pcm;
    for (int t = 0; t < totalTicks; ++t) {
        music::songTick(player.state());
        const int32_t frames = player.state().samplesPerTick;
        mix.assign(static_cast<size_t>(frames) * 2, 0.0f);
        pcm.resize(mix.size());
        music::mixVoices(player.state().voices, player.sizes(), mix.data(), frames);
        music::convertToPcm16(pcm.data(), mix.data(), frames);
        out.insert(out.end(), pcm.begin(), pcm.end());
    }
    writeWav(argv[2], out, player.sizes().mixRate);
    return 0;
}
