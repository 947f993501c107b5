// Writes XM modules: the FastTracker 2 layout (module header, packed patterns,
// instruments with their sample headers and delta-coded sample data).
#include "tools/xmwriter/xm_writer.h"

#include <cstdio>
#include <cstdlib>

#include "music/xm_format.h"

namespace xmwriter {

namespace {

// The writer also runs in release tools (the composer): a record the format
// cannot hold stops the program rather than writing a module no player reads.
void require(bool condition, const char* what) {
    // Checked in every build, unlike assert, so release tools stop too. The process ends at once,
    // and no module bytes are returned to the caller.
    if (condition) return;
    std::fprintf(stderr, "xmwriter: %s\n", what);
    std::abort();
}

// Appends little-endian values to a vector owned by the caller. Only a reference is kept, so the
// vector must outlive the sink.
class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // The offsets that XmLayout records and that putU16 and putU32 take are this 32-bit value.
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    void u8(uint8_t v) { bytes_.push_back(v); }
    // Low byte first: 0x1234 goes out as 34 then 12. u32 builds on this, so 0x12345678 goes out as
    // 78 56 34 12.
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v));
        u8(static_cast<uint8_t>(v >> 8));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v));
        u16(static_cast<uint16_t>(v >> 16));
    }
    // Fixed-width text field, padded with zero bytes, cut when too long.
    void text(const std::string& s, size_t width) {
        for (size_t i = 0; i < width; ++i) u8(i < s.size() ? static_cast<uint8_t>(s[i]) : 0);
    }
    void zeros(size_t n) { bytes_.insert(bytes_.end(), n, 0); }

private:
    std::vector<uint8_t>& bytes_;
};

// Cells are read row by row, channelCount cells to a row. An empty cells vector writes zero data
// bytes, which is the form blankPatterns in hostile_modules uses.
void writePattern(ByteSink& out, const XmPattern& pattern, uint16_t channelCount, uint16_t version) {
    std::vector<uint8_t> data;
    if (!pattern.cells.empty()) {
        // Checked only when cells are given: 16 rows of 2 channels need exactly 32 cells.
        require(pattern.cells.size() == size_t{pattern.rowCount} * channelCount, "pattern cell count is not rows x channels");
        for (const XmCell& c : pattern.cells) {
            const uint8_t fields[music::xm::cellFields] = {c.note, c.instrument, c.volume, c.effect,
                                                           c.param};
            if (!pattern.packed) {
                // A note byte with the packing bit set would read as a mask.
                require(!(c.note & music::xm::packedCell), "an unpacked note byte must be below 0x80");
                data.insert(data.end(), fields, fields + music::xm::cellFields);
                continue;
            }
            // The mask starts as the packing bit and gains noteFollows shifted by the field's
            // index for each nonzero field. A cell with only a note and an instrument gets the two
            // lowest follow bits and is followed by those two bytes.
            uint8_t mask = music::xm::packedCell;
            for (int f = 0; f < music::xm::cellFields; ++f)
                if (fields[f] != 0) mask |= static_cast<uint8_t>(music::xm::noteFollows << f);
            // The note test keeps a note byte that has the packing bit set in the packed form,
            // where a mask comes before it.
            if (mask == music::xm::allFieldsFollow && !(c.note & music::xm::packedCell)) {
                // All five present: the plain form is one byte shorter.
                data.insert(data.end(), fields, fields + music::xm::cellFields);
                continue;
            }
            // Zero fields are dropped, so an empty cell costs a single byte, the mask alone.
            data.push_back(mask);
            for (int f = 0; f < music::xm::cellFields; ++f)
                if (fields[f] != 0) data.push_back(fields[f]);
        }
    }
    // The length goes out in a 16-bit field, so it is checked after packing, when the real size is
    // known.
    require(data.size() <= 0xFFFF, "packed pattern data exceed 65535 bytes");
    // Version 1.02 declares a header one byte shorter and stores the row count minus one in a
    // byte. So 256 rows store as 255, and 0 rows cannot be written.
    if (version == music::xm::version102) {
        require(pattern.rowCount >= 1 && pattern.rowCount <= 256, "a 1.02 pattern has 1 to 256 rows");
        out.u32(xmPatternHeaderBytes - 1);
        out.u8(0);  // packing type: always 0
        out.u8(static_cast<uint8_t>(pattern.rowCount - 1));
        out.u16(static_cast<uint16_t>(data.size()));
        for (uint8_t b : data) out.u8(b);
        return;
    }
    // Later versions store the row count in 16 bits as given, with no range check here.
    out.u32(xmPatternHeaderBytes);
    out.u8(0);  // packing type: always 0
    out.u16(pattern.rowCount);
    out.u16(static_cast<uint16_t>(data.size()));
    for (uint8_t b : data) out.u8(b);
}

// Always writes 12 points of two 16-bit values, 48 bytes. Unused points are zeros, and
// writeInstrument writes the real count separately.
void writeEnvelopePoints(ByteSink& out, const XmEnvelope& envelope) {
    require(envelope.points.size() <= 12, "an envelope holds at most 12 points");
    for (size_t k = 0; k < 12; ++k) {
        const XmEnvelopePoint p = k < envelope.points.size() ? envelope.points[k] : XmEnvelopePoint{};
        out.u16(p.x);
        out.u16(p.y);
    }
}

// This is the byte length the sample header declares. For example, 100 16-bit frames with 3
// trailing bytes give 203.
uint32_t storedBytes(const XmSample& s) {
    // ADPCM's length counts frames, as of plain 8-bit data.
    if (s.adpcm) return static_cast<uint32_t>(s.frames.size());
    return static_cast<uint32_t>(s.frames.size()) * (s.bits / 8) +
           static_cast<uint32_t>(s.trailingBytes.size());
}

// Loop start and length are given in frames and stored in bytes. A 16-bit loop of 10 frames from
// frame 4 stores 8 and 20.
void writeSampleHeader(ByteSink& out, const XmSample& s) {
    require(s.bits == 8 || s.bits == 16, "sample bits must be 8 or 16");
    const uint32_t bytesPerFrame = s.bits / 8;
    out.u32(storedBytes(s));
    out.u32(s.loopStartFrames * bytesPerFrame);
    out.u32(s.loopLengthFrames * bytesPerFrame);
    out.u8(s.volume);
    out.u8(static_cast<uint8_t>(s.finetune));
    // One byte holds both the loop kind and the 16-bit flag.
    out.u8(static_cast<uint8_t>(static_cast<uint8_t>(s.loop) | (s.bits == 16 ? music::xm::sample16Bit : 0)));
    out.u8(s.panning);
    out.u8(static_cast<uint8_t>(s.relativeNote));
    require(!s.adpcm || s.bits == 8, "ADPCM packs 8-bit data");
    out.u8(s.adpcm ? music::xm::sampleAdpcmMarker : 0);
    out.text(s.name, music::xm::sampleNameBytes);
}

// Writes the 16-entry table first. Then each frame's step from the one before, starting from 0, is
// stored as the index of that step in the table, two frames to a byte with the even frame in the
// low nibble. If the steps of frames 0 and 1 are entries 3 and 9, the byte is 0x93.
void writeAdpcmData(ByteSink& out, const XmSample& s) {
    for (int8_t entry : xmAdpcmTable) out.u8(static_cast<uint8_t>(entry));
    int16_t previous = 0;
    uint8_t pair = 0;
    for (size_t k = 0; k < s.frames.size(); ++k) {
        require(s.frames[k] >= -128 && s.frames[k] <= 127, "8-bit frames must lie in -128..127");
        // The step wraps to 8 bits: going from -128 to 127 is a step of 255, which becomes -1.
        const int8_t delta = static_cast<int8_t>(s.frames[k] - previous);
        previous = s.frames[k];
        int nibble = 0;
        while (nibble < 16 && xmAdpcmTable[nibble] != delta) ++nibble;
        require(nibble < 16, "an ADPCM sample steps only by the table's entries");
        pair = static_cast<uint8_t>(k % 2 == 0 ? nibble : pair | nibble << 4);
        if (k % 2 == 1) out.u8(pair);
    }
    // With an odd count, the last frame's nibble sits in the low half and the high half is zero.
    if (s.frames.size() % 2 == 1) out.u8(pair);
}

// Plain data are delta-coded from 0, wrapping in 16 or 8 bits. Frames 10, 7, 7 store 10, -3, 0,
// and 8-bit frames -128 then 127 store 0x80 then 0xFF.
void writeSampleData(ByteSink& out, const XmSample& s) {
    if (s.adpcm) return writeAdpcmData(out, s);
    int16_t previous = 0;
    for (int16_t frame : s.frames) {
        const int16_t delta = static_cast<int16_t>(frame - previous);
        previous = frame;
        if (s.bits == 16) {
            out.u16(static_cast<uint16_t>(delta));
        } else {
            require(frame >= -128 && frame <= 127, "8-bit frames must lie in -128..127");
            out.u8(static_cast<uint8_t>(delta));
        }
    }
    // Trailing bytes go out raw, with no delta coding, and storedBytes counts them in the declared
    // length.
    for (uint8_t b : s.trailingBytes) out.u8(b);
}

// Writes the instrument header and its sample headers, but no sample data.
// writeInstrumentSampleData writes those where the version places them. One offset list is pushed
// per instrument, empty when it has no samples, so sampleHeaderOffsets[i] lines up with instrument
// i.
void writeInstrument(ByteSink& out, const XmInstrument& instrument, XmLayout* layout) {
    const uint32_t start = out.size();
    const bool hasSamples = !instrument.samples.empty();
    // An instrument without samples declares the shorter header and ends after its sample count.
    out.u32(hasSamples ? xmInstrumentHeaderBytes : xmEmptyInstrumentHeaderBytes);
    out.text(instrument.name, music::xm::instrumentNameBytes);
    out.zeros(music::xm::instrumentTypeBytes);
    out.u16(static_cast<uint16_t>(instrument.samples.size()));
    std::vector<uint32_t> headerOffsets;
    if (hasSamples) {
        out.u32(xmSampleHeaderBytes);
        for (uint8_t s : instrument.sampleMap) out.u8(s);
        writeEnvelopePoints(out, instrument.volumeEnvelope);
        writeEnvelopePoints(out, instrument.panningEnvelope);
        out.u8(static_cast<uint8_t>(instrument.volumeEnvelope.points.size()));
        out.u8(static_cast<uint8_t>(instrument.panningEnvelope.points.size()));
        for (const XmEnvelope* e : {&instrument.volumeEnvelope, &instrument.panningEnvelope}) {
            out.u8(e->sustain);
            out.u8(e->loopStart);
            out.u8(e->loopEnd);
        }
        out.u8(instrument.volumeEnvelope.type);
        out.u8(instrument.panningEnvelope.type);
        out.u8(instrument.vibratoType);
        out.u8(instrument.vibratoSweep);
        out.u8(instrument.vibratoDepth);
        out.u8(instrument.vibratoRate);
        out.u16(instrument.fadeout);
        // Pads the reserved bytes so the sample headers begin exactly xmInstrumentHeaderBytes
        // after start, the size written at the front of the header.
        out.zeros(start + xmInstrumentHeaderBytes - out.size());  // reserved
        for (const XmSample& s : instrument.samples) {
            // The offsets are recorded so a caller can patch a header afterwards, as
            // declaredWithoutData does with putU32.
            headerOffsets.push_back(out.size());
            writeSampleHeader(out, s);
        }
    }
    if (layout) layout->sampleHeaderOffsets.push_back(std::move(headerOffsets));
}

// Pushes one list per instrument, even an empty one, so sampleDataOffsets lines up with
// sampleHeaderOffsets.
void writeInstrumentSampleData(ByteSink& out, const XmInstrument& instrument, XmLayout* layout) {
    std::vector<uint32_t> dataOffsets;
    for (const XmSample& s : instrument.samples) {
        dataOffsets.push_back(out.size());
        writeSampleData(out, s);
    }
    if (layout) layout->sampleDataOffsets.push_back(std::move(dataOffsets));
}

}  // namespace

// The layout is reset first because every list in it is filled with push_back. Without the reset,
// a reused XmLayout would keep the offsets of an earlier module.
std::vector<uint8_t> writeXm(const XmModule& module, XmLayout* layout) {
    require(module.orders.size() <= music::xm::orderTableBytes, "at most 256 orders");
    require(module.patterns.size() <= 0xFFFF && module.instruments.size() <= 0xFFFF, "too many patterns or instruments");
    std::vector<uint8_t> bytes;
    ByteSink out(bytes);
    if (layout) *layout = XmLayout{};

    out.text(music::xm::moduleId, music::xm::moduleIdBytes);
    out.text(module.name, music::xm::titleBytes);
    out.u8(0x1A);
    out.text(module.trackerName, music::xm::trackerNameBytes);
    out.u16(module.version);
    out.u32(xmModuleHeaderBytes);
    out.u16(static_cast<uint16_t>(module.orders.size()));
    out.u16(module.restartPosition);
    out.u16(module.channelCount);
    out.u16(static_cast<uint16_t>(module.patterns.size()));
    out.u16(static_cast<uint16_t>(module.instruments.size()));
    out.u16(module.flags);
    out.u16(module.defaultSpeed);
    out.u16(module.defaultBpm);
    for (size_t k = 0; k < music::xm::orderTableBytes; ++k)
        out.u8(k < module.orders.size() ? module.orders[k] : 0);
    // Confirms that the bytes written since the header-size field match the size declared in it.
    require(out.size() == music::xm::headerSizeOffset + xmModuleHeaderBytes, "module header size");

    const auto writePatterns = [&] {
        for (const XmPattern& pattern : module.patterns) {
            if (layout) layout->patternOffsets.push_back(out.size());
            writePattern(out, pattern, module.channelCount, module.version);
        }
    };
    const auto writeInstrumentHeaders = [&](const XmInstrument& instrument) {
        if (layout) layout->instrumentOffsets.push_back(out.size());
        writeInstrument(out, instrument, layout);
    };
    // From 1.04 on, each instrument's sample data follow its own headers, after the patterns. For
    // 1.02 and 1.03, all instrument headers come first, then the patterns, then all sample data.
    if (module.version >= music::xm::version104) {
        writePatterns();
        for (const XmInstrument& instrument : module.instruments) {
            writeInstrumentHeaders(instrument);
            writeInstrumentSampleData(out, instrument, layout);
        }
    } else {
        require(module.version >= music::xm::version102, "versions before 1.02 are not written");
        for (const XmInstrument& instrument : module.instruments) writeInstrumentHeaders(instrument);
        writePatterns();
        for (const XmInstrument& instrument : module.instruments) writeInstrumentSampleData(out, instrument, layout);
    }
    if (layout) layout->endOffset = out.size();
    return bytes;
}

// Overwrites bytes already written, little-endian like ByteSink. The offset must leave two bytes
// before the end of the vector.
void putU16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
    require(offset + 2 <= bytes.size(), "patch past the end of the module");
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

// Made of two putU16 calls, low half first, so each half gets the bounds check.
void putU32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    putU16(bytes, offset, static_cast<uint16_t>(value));
    putU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace xmwriter
