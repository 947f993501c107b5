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
    if (condition) return;
    std::fprintf(stderr, "xmwriter: %s\n", what);
    std::abort();
}

class ByteSink {
public:
    explicit ByteSink(std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
    void u8(uint8_t v) { bytes_.push_back(v); }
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

void writePattern(ByteSink& out, const XmPattern& pattern, uint16_t channelCount) {
    std::vector<uint8_t> data;
    if (!pattern.cells.empty()) {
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
            uint8_t mask = music::xm::packedCell;
            for (int f = 0; f < music::xm::cellFields; ++f)
                if (fields[f] != 0) mask |= static_cast<uint8_t>(music::xm::noteFollows << f);
            if (mask == music::xm::allFieldsFollow && !(c.note & music::xm::packedCell)) {
                // All five present: the plain form is one byte shorter.
                data.insert(data.end(), fields, fields + music::xm::cellFields);
                continue;
            }
            data.push_back(mask);
            for (int f = 0; f < music::xm::cellFields; ++f)
                if (fields[f] != 0) data.push_back(fields[f]);
        }
    }
    require(data.size() <= 0xFFFF, "packed pattern data exceed 65535 bytes");
    out.u32(xmPatternHeaderBytes);
    out.u8(0);  // packing type: always 0
    out.u16(pattern.rowCount);
    out.u16(static_cast<uint16_t>(data.size()));
    for (uint8_t b : data) out.u8(b);
}

void writeEnvelopePoints(ByteSink& out, const XmEnvelope& envelope) {
    require(envelope.points.size() <= 12, "an envelope holds at most 12 points");
    for (size_t k = 0; k < 12; ++k) {
        const XmEnvelopePoint p = k < envelope.points.size() ? envelope.points[k] : XmEnvelopePoint{};
        out.u16(p.x);
        out.u16(p.y);
    }
}

uint32_t storedBytes(const XmSample& s) {
    return static_cast<uint32_t>(s.frames.size()) * (s.bits / 8) +
           static_cast<uint32_t>(s.trailingBytes.size());
}

void writeSampleHeader(ByteSink& out, const XmSample& s) {
    require(s.bits == 8 || s.bits == 16, "sample bits must be 8 or 16");
    const uint32_t bytesPerFrame = s.bits / 8;
    out.u32(storedBytes(s));
    out.u32(s.loopStartFrames * bytesPerFrame);
    out.u32(s.loopLengthFrames * bytesPerFrame);
    out.u8(s.volume);
    out.u8(static_cast<uint8_t>(s.finetune));
    out.u8(static_cast<uint8_t>(static_cast<uint8_t>(s.loop) | (s.bits == 16 ? music::xm::sample16Bit : 0)));
    out.u8(s.panning);
    out.u8(static_cast<uint8_t>(s.relativeNote));
    out.zeros(music::xm::sampleReservedBytes);
    out.text(s.name, music::xm::sampleNameBytes);
}

void writeSampleData(ByteSink& out, const XmSample& s) {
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
    for (uint8_t b : s.trailingBytes) out.u8(b);
}

void writeInstrument(ByteSink& out, const XmInstrument& instrument, XmLayout* layout) {
    const uint32_t start = out.size();
    const bool hasSamples = !instrument.samples.empty();
    out.u32(hasSamples ? xmInstrumentHeaderBytes : xmEmptyInstrumentHeaderBytes);
    out.text(instrument.name, music::xm::instrumentNameBytes);
    out.zeros(music::xm::instrumentTypeBytes);
    out.u16(static_cast<uint16_t>(instrument.samples.size()));
    std::vector<uint32_t> headerOffsets, dataOffsets;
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
        out.zeros(start + xmInstrumentHeaderBytes - out.size());  // reserved
        for (const XmSample& s : instrument.samples) {
            headerOffsets.push_back(out.size());
            writeSampleHeader(out, s);
        }
        for (const XmSample& s : instrument.samples) {
            dataOffsets.push_back(out.size());
            writeSampleData(out, s);
        }
    }
    if (layout) {
        layout->sampleHeaderOffsets.push_back(std::move(headerOffsets));
        layout->sampleDataOffsets.push_back(std::move(dataOffsets));
    }
}

}  // namespace

std::vector<uint8_t> writeXm(const XmModule& module, XmLayout* layout) {
    require(module.orders.size() <= 256, "at most 256 orders");
    require(module.patterns.size() <= 0xFFFF && module.instruments.size() <= 0xFFFF, "too many patterns or instruments");
    std::vector<uint8_t> bytes;
    ByteSink out(bytes);
    if (layout) *layout = XmLayout{};

    out.text(music::xm::moduleId, music::xm::moduleIdBytes);
    out.text(module.name, music::xm::titleBytes);
    out.u8(0x1A);
    out.text(module.trackerName, music::xm::trackerNameBytes);
    out.u16(0x0104);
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
    require(out.size() == music::xm::headerSizeOffset + xmModuleHeaderBytes, "module header size");

    for (const XmPattern& pattern : module.patterns) {
        if (layout) layout->patternOffsets.push_back(out.size());
        writePattern(out, pattern, module.channelCount);
    }
    for (const XmInstrument& instrument : module.instruments) {
        if (layout) layout->instrumentOffsets.push_back(out.size());
        writeInstrument(out, instrument, layout);
    }
    if (layout) layout->endOffset = out.size();
    return bytes;
}

void putU16(std::vector<uint8_t>& bytes, uint32_t offset, uint16_t value) {
    require(offset + 2 <= bytes.size(), "patch past the end of the module");
    bytes[offset] = static_cast<uint8_t>(value);
    bytes[offset + 1] = static_cast<uint8_t>(value >> 8);
}

void putU32(std::vector<uint8_t>& bytes, uint32_t offset, uint32_t value) {
    putU16(bytes, offset, static_cast<uint16_t>(value));
    putU16(bytes, offset + 2, static_cast<uint16_t>(value >> 16));
}

}  // namespace xmwriter
