// How each wild layout is made from the same eight-channel busy module.
#include "bench/wild_layouts.h"

#include <cstdlib>

#include "tools/xmwriter/xm_writer.h"

namespace benchmodules {
namespace {

using xmwriter::XmModule;

XmModule base() { return busyModuleRecord(8, 125); }

// Trackers such as MadTracker 2 and XMLiTE count every instrument slot in the
// header but stop writing at the last one in use, often inside its header.
std::vector<uint8_t> endsInsideAnInstrument() {
    XmModule module = base();
    module.instruments.resize(31);
    xmwriter::XmLayout layout;
    std::vector<uint8_t> bytes = xmwriter::writeXm(module, &layout);
    bytes.resize(layout.instrumentOffsets[10] + 20);
    return bytes;
}

// OpenMPT saves drum kits of up to 32 samples, a sample a note.
std::vector<uint8_t> instrumentOf23Samples() {
    XmModule module = base();
    xmwriter::XmInstrument& kit = module.instruments[0];
    const std::vector<xmwriter::XmInstrument> sources = module.instruments;
    kit.samples.clear();
    for (int k = 0; k < 23; ++k) kit.samples.push_back(sources[size_t(k % 8)].samples[0]);
    for (size_t note = 0; note < kit.sampleMap.size(); ++note) kit.sampleMap[note] = uint8_t(16 + note % 7);
    for (auto& p : module.patterns) for (auto& c : p.cells) if (c.instrument != 1) c = {};
    return xmwriter::writeXm(module);
}

std::vector<uint8_t> version102() {
    XmModule module = base();
    module.version = music::xm::version102;
    return xmwriter::writeXm(module);
}

// 8-bit data that follow the 16-bit waveform as closely as ADPCM's steps allow.
void packAsAdpcm(xmwriter::XmSample& sample) {
    int current = 0;
    for (int16_t& frame : sample.frames) {
        const int target = frame / 256;
        int best = current;
        for (const int8_t step : xmwriter::xmAdpcmTable) {
            const int next = current + step;
            if (next >= -128 && next <= 127 && std::abs(next - target) < std::abs(best - target)) best = next;
        }
        current = best;
        frame = int16_t(current);
    }
    sample.bits = 8;
    sample.adpcm = true;
}

std::vector<uint8_t> adpcmSamples() {
    XmModule module = base();
    for (xmwriter::XmInstrument& instrument : module.instruments) {
        for (xmwriter::XmSample& sample : instrument.samples) packAsAdpcm(sample);
    }
    return xmwriter::writeXm(module);
}

// The packed size of pattern 1 covers its first half: the other rows are empty.
std::vector<uint8_t> patternDataCutShort() {
    xmwriter::XmLayout layout;
    const std::vector<uint8_t> whole = xmwriter::writeXm(base(), &layout);
    const uint32_t header = layout.patternOffsets[1];
    const uint32_t sizeField = header + 7;
    const uint32_t dataStart = header + 9;
    const uint32_t packedBytes = uint32_t(whole[sizeField] | whole[sizeField + 1] << 8);
    const uint32_t kept = packedBytes / 2;
    std::vector<uint8_t> bytes(whole.begin(), whole.begin() + dataStart + kept);
    xmwriter::putU16(bytes, sizeField, uint16_t(kept));
    bytes.insert(bytes.end(), whole.begin() + dataStart + packedBytes, whole.end());
    return bytes;
}

std::vector<uint8_t> emptyOrderList() {
    std::vector<uint8_t> bytes = xmwriter::writeXm(base());
    xmwriter::putU16(bytes, xmwriter::xmSongLengthOffset, 0);
    return bytes;
}

}  // namespace

std::vector<NamedModule> wildLayoutModules() {
    return {{"ends-inside-instrument", endsInsideAnInstrument()},
            {"instrument-of-23-samples", instrumentOf23Samples()},
            {"version-1.02", version102()},
            {"adpcm-samples", adpcmSamples()},
            {"pattern-data-cut-short", patternDataCutShort()},
            {"empty-order-list", emptyOrderList()}};
}

}  // namespace benchmodules
