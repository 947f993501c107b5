// The hostile modules: headers that declare far more sample data than the file
// holds, blank patterns of the most rows, and one-frame loops played at the
// highest pitch (C-0 a semitone down wraps to the top note: a step of about
// 28,900 frames a frame).
#include "tools/xmwriter/hostile_modules.h"

#include "music/xm_loader.h"
#include "tools/xmwriter/xm_writer.h"

namespace xmwriter {
namespace {

XmModule oneNoteModule(XmInstrument instrument) {
    XmModule m;
    m.channelCount = 2;
    m.orders = {0};
    XmPattern p;
    p.rowCount = 16;
    p.cells.resize(32);
    p.cells[0] = {1, 1, 0, 0, 0};
    m.patterns = {p};
    instrument.sampleMap.fill(0);
    m.instruments = {instrument};
    return m;
}

// The file ends after the sample headers.
std::vector<uint8_t> declaredWithoutData(int sampleCount, uint8_t bits) {
    XmInstrument instrument;
    for (int k = 0; k < sampleCount; ++k) {
        XmSample s;
        s.bits = bits;
        s.frames = {1, 2};
        instrument.samples.push_back(s);
    }
    XmLayout layout;
    std::vector<uint8_t> bytes = writeXm(oneNoteModule(instrument), &layout);
    for (const uint32_t header : layout.sampleHeaderOffsets[0]) putU32(bytes, header, music::maxSampleBytes);
    bytes.resize(layout.sampleDataOffsets[0][0]);
    return bytes;
}

std::vector<uint8_t> blankPatterns(int count) {
    XmModule m = oneNoteModule(XmInstrument{});
    m.channelCount = 32;
    m.patterns.assign(size_t(count), XmPattern{256, {}, true});
    m.instruments.clear();
    return writeXm(m);
}

std::vector<uint8_t> extremePitch(XmLoop loop) {
    XmSample s;
    s.frames = {0, 100, 0, 0};
    s.loop = loop;
    s.loopStartFrames = 1;
    s.loopLengthFrames = 1;
    s.relativeNote = -1;
    XmInstrument instrument;
    instrument.samples = {s};
    return writeXm(oneNoteModule(instrument));
}

}  // namespace

std::vector<HostileModule> hostileModules() {
    return {
        {"one 8-bit sample of 2^28 bytes without data", "long-8bit", declaredWithoutData(1, 8), 0},
        {"one 16-bit sample of 2^28 bytes without data", "long-16bit", declaredWithoutData(1, 16), 0},
        {"sixteen samples of 2^28 bytes without data", "long-sixteen", declaredWithoutData(16, 8), 0},
        // 40 KiB of cells for 9 bytes of header, at most 256 times.
        {"256 blank patterns of 256 rows and 32 channels", "blank-patterns", blankPatterns(256),
         size_t(256) * 256 * 32 * 5},
        {"one-frame forward loop at the highest pitch", "pitch-forward", extremePitch(XmLoop::forward), 0},
        {"one-frame ping-pong loop at the highest pitch", "pitch-pingpong", extremePitch(XmLoop::pingPong), 0},
    };
}

}  // namespace xmwriter
