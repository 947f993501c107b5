// Writes the small module the show carries until the composed tune exists: a
// bass and a lead over two patterns, its samples synthesised with integers only
// so that the bytes are the same on every build.
#include <cstdio>
#include <vector>

#include "tools/xmwriter/xm_writer.h"

namespace {

using namespace xmwriter;

// One period of a square-ish bass tone, 8-bit, looping forward.
XmSample bassSample() {
    XmSample s;
    s.name = "bass";
    s.bits = 8;
    for (int k = 0; k < 64; ++k) s.frames.push_back(static_cast<int16_t>(k < 32 ? 48 : -48));
    s.loop = XmLoop::forward;
    s.loopStartFrames = 0;
    s.loopLengthFrames = 64;
    s.volume = 48;
    return s;
}

// A triangle with a decaying attack, 16-bit, looping over its last periods.
XmSample leadSample() {
    XmSample s;
    s.name = "lead";
    s.bits = 16;
    const int period = 100;
    for (int k = 0; k < 2000; ++k) {
        const int phase = k % period;
        const int triangle = phase < period / 2 ? phase * 4 - 100 : 300 - phase * 4;  // -100..100
        const int amplitude = 120 + (2000 - k) / 20;
        s.frames.push_back(static_cast<int16_t>(triangle * amplitude));
    }
    s.loop = XmLoop::forward;
    s.loopStartFrames = 1800;
    s.loopLengthFrames = 200;
    s.volume = 40;
    return s;
}

XmInstrument instrument(const char* name, XmSample sample, uint16_t fadeout) {
    XmInstrument ins;
    ins.name = name;
    ins.volumeEnvelope.points = {{0, 64}, {8, 48}, {40, 32}, {120, 0}};
    ins.volumeEnvelope.sustain = 2;
    ins.volumeEnvelope.type = 1 | 2;
    ins.fadeout = fadeout;
    ins.samples.push_back(std::move(sample));
    return ins;
}

XmPattern pattern(const int (&bass)[4], const int (&lead)[8]) {
    const uint16_t channels = 2;
    XmPattern p;
    p.rowCount = 32;
    p.cells.resize(size_t{p.rowCount} * channels);
    for (int bar = 0; bar < 4; ++bar) p.cells[bar * 8 * channels] = {static_cast<uint8_t>(bass[bar]), 1, 0, 0, 0};
    for (int step = 0; step < 8; ++step) {
        XmCell& c = p.cells[step * 4 * channels + 1];
        c = lead[step] ? XmCell{static_cast<uint8_t>(lead[step]), 2, 0x30, 0, 0} : XmCell{xmKeyOff, 0, 0, 0, 0};
    }
    return p;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: placeholder_tune OUTPUT.xm\n");
        return 2;
    }
    XmModule m;
    m.name = "morrowfade placeholder";
    m.channelCount = 2;
    m.defaultSpeed = 5;
    m.defaultBpm = 155;
    m.orders = {0, 1, 0, 1};
    // Notes: 1 = C-0; C-2 is 25, A-1 22, F-1 18, G-1 20.
    m.patterns.push_back(pattern({25, 22, 18, 20}, {49, 52, 56, 0, 54, 52, 49, 0}));
    m.patterns.push_back(pattern({22, 18, 25, 20}, {46, 49, 52, 0, 56, 54, 52, 0}));
    m.instruments.push_back(instrument("bass", bassSample(), 512));
    m.instruments.push_back(instrument("lead", leadSample(), 256));

    const std::vector<uint8_t> bytes = writeXm(m);
    std::FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() || std::fclose(out) != 0) {
        std::fprintf(stderr, "placeholder_tune: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
