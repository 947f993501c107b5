// Writes the fuzz target's seed corpus: small modules built with the XM writer
// that reach every part of the loader (both layouts, 8- and 16-bit, ADPCM,
// both loop kinds, envelopes, effects) in a few hundred bytes each.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/xmwriter/xm_writer.h"

namespace {

using namespace xmwriter;

// Builds one module: four channels, two eight-row patterns with the first packed and the second
// not, and the order 0, 1, 0 so pattern 0 plays twice. Cells are indexed row × 4 + channel, so
// cell 21 is row 5, channel 1 and cell 31 ends row 7.
XmModule seedModule() {
    XmModule m;
    m.channelCount = 4;
    m.orders = {0, 1, 0};
    m.defaultSpeed = 3;
    for (int p = 0; p < 2; ++p) {
        XmPattern pattern;
        pattern.rowCount = 8;
        pattern.cells.resize(8 * 4);
        pattern.cells[0] = {49, 1, 0x40, 0, 0};
        pattern.cells[5] = {61, 2, 0, 0x04, 0x37};   // vibrato
        pattern.cells[10] = {1, 2, 0, 0x01, 0x20};   // C-0 a semitone down: the highest pitch
        pattern.cells[11] = {37, 3, 0, 0, 0};
        pattern.cells[16] = {xmKeyOff, 0, 0, 0, 0};
        pattern.cells[21] = {30, 1, 0xC8, 0x0E, 0x91};  // panning column, fine slide
        pattern.cells[31] = {0, 0, 0, 0x0D, 0x02};   // pattern break
        pattern.packed = p == 0;
        m.patterns.push_back(pattern);
    }
    XmInstrument lead;
    lead.volumeEnvelope.points = {{0, 64}, {4, 20}, {12, 0}};
    lead.volumeEnvelope.type = 7;
    lead.volumeEnvelope.loopEnd = 1;
    lead.panningEnvelope.points = {{0, 0}, {6, 64}};
    lead.panningEnvelope.type = 1;
    lead.fadeout = 400;
    lead.vibratoDepth = 4;
    lead.vibratoRate = 8;
    XmSample plain;
    plain.frames = {0, 40, 80, 40, 0, -40, -80, -40};
    plain.loop = XmLoop::forward;
    plain.loopLengthFrames = 8;
    lead.samples = {plain};
    // Filling the map with 1 and then setting entry 0 means only the first note uses `wide`, the
    // 16-bit ping-pong sample, and every other note uses `plain`.
    XmInstrument bass;
    XmSample wide;
    wide.bits = 16;
    wide.frames = {0, 9000, 18000, 9000, 0, -9000, -18000, -9000};
    wide.loop = XmLoop::pingPong;
    wide.loopStartFrames = 2;
    // A loop one frame long starting at frame 2.
    wide.loopLengthFrames = 1;
    wide.relativeNote = -1;
    bass.samples = {wide, plain};
    bass.sampleMap.fill(1);
    bass.sampleMap[0] = 0;
    XmInstrument packed;
    XmSample adpcm;
    adpcm.frames = {0, 1, 3, 7, 15, 31, 63, 127, 126};
    adpcm.adpcm = true;
    packed.samples = {adpcm};
    m.instruments = {lead, bass, packed, XmInstrument{}};
    return m;
}

// Returns false if the open, the write or the close fails. Once the file is open it is always
// closed, even after a short write.
bool writeSeed(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIRECTORY\n");
        return 2;
    }
    const std::string directory = argv[1];
    // Each seed reuses `m` with a field changed in place, so later seeds keep the earlier changes:
    // every seed from ft2-102 on has flags 1.
    XmModule m = seedModule();
    std::vector<std::pair<std::string, std::vector<uint8_t>>> seeds;
    seeds.emplace_back("current.xm", writeXm(m));
    m.flags = 0;  // Amiga periods
    seeds.emplace_back("amiga.xm", writeXm(m));
    m.flags = 1;
    m.version = 0x0102;
    seeds.emplace_back("ft2-102.xm", writeXm(m));
    m.version = 0x0103;
    seeds.emplace_back("ft2-103.xm", writeXm(m));
    m.version = 0x0104;
    // `writeXm` fills `layout`. Cutting the bytes 10 past the third instrument's offset gives a
    // file that ends inside that instrument.
    XmLayout layout;
    std::vector<uint8_t> cut = writeXm(m, &layout);
    cut.resize(layout.instrumentOffsets[2] + 10);
    seeds.emplace_back("ends-early.xm", cut);
    // Stops at the first failure with exit code 1; seeds written before it stay on disk.
    for (const auto& [name, bytes] : seeds) {
        if (!writeSeed(directory + "/" + name, bytes)) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", directory.c_str(), name.c_str());
            return 1;
        }
    }
    return 0;
}
