// Builds an XM module in memory from plain records: the fixtures of the tests and
// the show's tune are written with it, so every field a loader reads is settable.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "music/xm_format.h"

namespace xmwriter {

// The cell as written; the note uses the file's codes (97 = key-off).
struct XmCell {
    uint8_t note = 0;
    uint8_t instrument = 0;
    uint8_t volume = 0;
    uint8_t effect = 0;
    uint8_t param = 0;
};

inline constexpr uint8_t xmKeyOff = music::xm::fileKeyOffNote;

struct XmPattern {
    uint16_t rowCount = music::xm::defaultRowCount;
    // rowCount x channelCount cells, row by row. Left empty, the pattern is
    // written with no data at all (packed size 0), as trackers store blank patterns.
    std::vector<XmCell> cells;
    // Packed cells carry a mask byte and only the fields that are not 0; unpacked
    // cells are always five bytes.
    bool packed = true;
};

struct XmEnvelopePoint {
    uint16_t x = 0;  // tick
    uint16_t y = 0;  // value
};

struct XmEnvelope {
    std::vector<XmEnvelopePoint> points;  // at most 12 fit the header
    uint8_t sustain = 0;
    uint8_t loopStart = 0;
    uint8_t loopEnd = 0;
    uint8_t type = 0;  // bit 0 on, bit 1 sustain, bit 2 loop
};

enum class XmLoop : uint8_t { none = 0, forward = 1, pingPong = 2 };

struct XmSample {
    std::string name;
    uint8_t bits = 8;             // 8 or 16
    std::vector<int16_t> frames;  // plain PCM; -128..127 when bits is 8
    XmLoop loop = XmLoop::none;
    uint32_t loopStartFrames = 0;
    uint32_t loopLengthFrames = 0;
    uint8_t volume = 64;
    int8_t finetune = 0;
    uint8_t panning = 128;
    int8_t relativeNote = 0;
    // Raw bytes appended after the delta-coded frames and counted in the stored
    // length: lets a fixture give a 16-bit sample an odd byte length.
    std::vector<uint8_t> trailingBytes;
    // 8-bit data packed as ModPlug's 4-bit ADPCM, with the table xmAdpcmTable:
    // every step from one frame to the next must be one of its entries.
    bool adpcm = false;
};

inline constexpr int8_t xmAdpcmTable[16] = {0, 1, 2, 4, 8, 16, 32, 64, -1, -2, -4, -8, -16, -32, -64, -128};

struct XmInstrument {
    std::string name;
    std::array<uint8_t, 96> sampleMap{};  // entry k serves note k + 1
    XmEnvelope volumeEnvelope;
    XmEnvelope panningEnvelope;
    uint8_t vibratoType = 0;
    uint8_t vibratoSweep = 0;
    uint8_t vibratoDepth = 0;
    uint8_t vibratoRate = 0;
    uint16_t fadeout = 0;  // as stored in the file
    std::vector<XmSample> samples;
};

struct XmModule {
    std::string name;
    std::string trackerName = "Morrowfade xmwriter";
    uint16_t channelCount = 4;
    uint16_t restartPosition = 0;
    uint16_t flags = 1;  // bit 0: linear frequency table
    uint16_t defaultSpeed = 6;
    uint16_t defaultBpm = 125;
    std::vector<uint8_t> orders;  // the song length is its size (at most 256)
    // 0x0104; 0x0102 and 0x0103 write FastTracker 2.0x's layout: instruments and
    // sample headers before the patterns, all sample data after them, and for
    // 0x0102 a pattern's rows less one in a byte.
    uint16_t version = music::xm::version104;
    std::vector<XmPattern> patterns;
    std::vector<XmInstrument> instruments;
};

// Where each part landed in the written bytes, so that a test can corrupt one
// field of a well-formed module and show exactly what it broke.
struct XmLayout {
    std::vector<uint32_t> patternOffsets;     // pattern headers
    std::vector<uint32_t> instrumentOffsets;  // instrument headers
    std::vector<std::vector<uint32_t>> sampleHeaderOffsets;  // [instrument][sample]
    std::vector<std::vector<uint32_t>> sampleDataOffsets;    // [instrument][sample]
    uint32_t endOffset = 0;
};

// Sizes the common players expect of a FastTracker 2 module.
inline constexpr uint32_t xmModuleHeaderBytes = music::xm::moduleHeaderBytes;
inline constexpr uint32_t xmPatternHeaderBytes = music::xm::patternHeaderBytes;
inline constexpr uint32_t xmInstrumentHeaderBytes = music::xm::instrumentHeaderBytes;
inline constexpr uint32_t xmEmptyInstrumentHeaderBytes = music::xm::emptyInstrumentHeaderBytes;
inline constexpr uint32_t xmSampleHeaderBytes = music::xm::sampleHeaderBytes;

// Module header offsets of the fields tests tend to corrupt.
inline constexpr uint32_t xmVersionOffset = music::xm::versionOffset;
inline constexpr uint32_t xmSongLengthOffset = 64;
inline constexpr uint32_t xmRestartOffset = 66;
inline constexpr uint32_t xmChannelCountOffset = 68;
inline constexpr uint32_t xmPatternCountOffset = 70;
inline constexpr uint32_t xmInstrumentCountOffset = 72;
inline constexpr uint32_t xmSpeedOffset = 76;
inline constexpr uint32_t xmBpmOffset = 78;
inline constexpr uint32_t xmOrderTableOffset = 80;

// The module's bytes. Records the format cannot hold (more than 256 orders,
// 12 envelope points, a cell count that does not match rows x channels, 8-bit
// frames out of range) are a caller's mistake: the writer says so and aborts.
std::vector<uint8_t> writeXm(const XmModule& module, XmLayout* layout = nullptr);

// Little-endian patching helpers for fixtures.
void putU16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value);
void putU32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value);

}  // namespace xmwriter
