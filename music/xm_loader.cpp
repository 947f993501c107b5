// The XM loader: header, packed patterns, instruments, sample headers and
// delta-coded sample data, normalised for the replayer and the mixer.
#include "music/xm_loader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>

#include "music/arithmetic.h"
#include "music/module_source.h"
#include "music/sequencer.h"
#include "music/xm_format.h"

namespace music {

namespace {

// Reads little-endian fields through the module file layer; a read that comes
// back short means the file ended.
class Reader {
public:
    Reader(ModuleFile* file, LoadError* error) : file_(file), error_(error) {}

    // Always false, so a parse step ends with `return in.fail(...)`. The
    // reason goes to the caller's record, when there is one.
    bool fail(const char* format, ...) {
        if (error_ == nullptr) return false;
        va_list args;
        va_start(args, format);
        std::vsnprintf(error_->message, sizeof error_->message, format, args);
        va_end(args);
        return false;
    }

    bool bytes(void* destination, int32_t count) {
        return readModuleFile(destination, count, file_) == count;
    }
    // The count actually read, for data that may end early.
    int32_t some(void* destination, int32_t count) { return readModuleFile(destination, count, file_); }
    bool u8(uint8_t& value) { return bytes(&value, 1); }
    bool u16(uint16_t& value) {
        uint8_t b[2];
        if (!bytes(b, 2)) return false;
        value = static_cast<uint16_t>(b[0] | b[1] << 8);
        return true;
    }
    bool u32(uint32_t& value) {
        uint8_t b[4];
        if (!bytes(b, 4)) return false;
        value = uint32_t{b[0]} | uint32_t{b[1]} << 8 | uint32_t{b[2]} << 16 | uint32_t{b[3]} << 24;
        return true;
    }
    // Positions are 32-bit signed in the file layer; anything beyond cannot be
    // in the module, so it reads as the end of the file.
    bool seekTo(int64_t position) {
        if (position < 0 || position > INT32_MAX) return false;
        seekModuleFile(file_, static_cast<int32_t>(position), seekFromStart);
        return true;
    }
    // A fixed-size text field, kept without its trailing spaces and padding.
    template <size_t capacity>
    bool text(char (&into)[capacity], int32_t count) {
        static_assert(capacity > 0);
        char field[64] = {};
        if (count > int32_t(sizeof field) || !bytes(field, count)) return false;
        int32_t length = std::min<int32_t>(count, int32_t(capacity) - 1);
        while (length > 0 && (field[length - 1] == ' ' || field[length - 1] == '\0')) --length;
        std::memcpy(into, field, size_t(length));
        into[length] = '\0';
        return true;
    }
    void skip(int32_t count) { seekModuleFile(file_, count, seekFromCurrent); }
    int32_t tell() { return tellModuleFile(file_); }

private:
    ModuleFile* file_;
    LoadError* error_;
};

// Envelope values run 0..64; a larger one would overflow the replayer's 16.16
// envelope arithmetic, so it is taken as the full 64.
bool readEnvelopePoints(Reader& in, EnvelopePoint (&points)[maxEnvelopePoints]) {
    for (EnvelopePoint& p : points) {
        if (!in.u16(p.x) || !in.u16(p.y)) return false;
        p.y = static_cast<uint16_t>(std::min<int32_t>(p.y, maxVolume));
    }
    return true;
}

bool parseHeader(Reader& in, Song& song, int& filePatternCount) {
    char id[xm::moduleIdBytes];
    if (!in.bytes(id, xm::moduleIdBytes) || std::memcmp(id, xm::moduleId, xm::moduleIdBytes) != 0)
        return in.fail("not an XM module");
    song.tickRoutine = songTick;
    song.initialGlobalVolume = maxVolume;

    uint32_t headerBytes = 0;
    uint16_t songLength, restart, channels, patterns, instruments, flags, speed, bpm;
    if (!in.seekTo(xm::titleOffset) || !in.text(song.title, xm::titleBytes) ||
        !in.seekTo(xm::trackerNameOffset) || !in.text(song.trackerName, xm::trackerNameBytes) ||
        !in.seekTo(xm::headerSizeOffset) || !in.u32(headerBytes) || !in.u16(songLength) ||
        !in.u16(restart) || !in.u16(channels) || !in.u16(patterns) || !in.u16(instruments) ||
        !in.u16(flags) || !in.u16(speed) || !in.u16(bpm) ||
        !in.bytes(song.orderTable, xm::orderTableBytes))
        return in.fail("module header cut short");

    if (songLength == 0) return in.fail("the order list is empty");
    // The order table has 256 entries; a longer song cannot name more.
    if (songLength > 256) songLength = 256;
    if (channels == 0 || channels > channelCapacity)
        return in.fail("module declares %u channels (1 to %d playable)", channels, channelCapacity);
    if (patterns > maxPatterns) return in.fail("module declares %u patterns", patterns);
    if (instruments > maxInstruments) return in.fail("module declares %u instruments", instruments);
    if (static_cast<int16_t>(bpm) < 1) return in.fail("default tempo of %d BPM", static_cast<int16_t>(bpm));
    // Trackers write restart positions past the end; they mean the start.
    if (restart >= songLength) restart = 0;

    song.songLength = static_cast<int16_t>(songLength);
    song.restartPosition = static_cast<int16_t>(restart);
    song.channelCount = static_cast<int16_t>(channels);
    song.instrumentCount = static_cast<int16_t>(instruments);
    song.flags = flags;
    song.defaultSpeed = static_cast<int16_t>(speed);
    song.defaultBpm = static_cast<int16_t>(bpm);
    filePatternCount = patterns;
    if (!in.seekTo(int64_t{xm::headerSizeOffset} + headerBytes)) return in.fail("module header cut short");
    return true;
}

bool parsePatterns(Reader& in, Song& song, int filePatternCount) {
    int used = 0;
    for (int k = 0; k < song.songLength; ++k)
        if (song.orderTable[k] + 1 > used) used = song.orderTable[k] + 1;
    song.usedPatternCount = used;
    song.patternCount = used > filePatternCount ? used : filePatternCount;
    // Entries past the song length are reached only by a stray jump; one that
    // names no pattern would index past the pattern table.
    for (int k = song.songLength; k < 256; ++k)
        if (song.orderTable[k] >= song.patternCount) song.orderTable[k] = 0;
    song.patterns = std::make_unique<Pattern[]>(static_cast<size_t>(song.patternCount));

    const int channels = song.channelCount;
    for (int p = 0; p < filePatternCount; ++p) {
        uint32_t headerBytes;
        uint8_t packing;
        uint16_t rows, packedBytes;
        if (!in.u32(headerBytes) || !in.u8(packing) || !in.u16(rows) || !in.u16(packedBytes))
            return in.fail("pattern %d header cut short", p);
        if (rows == 0 || rows > maxPatternRows) return in.fail("pattern %d has %u rows", p, rows);
        Pattern& pattern = song.patterns[p];
        pattern.rowCount = rows;
        const int cellCount = rows * channels;
        pattern.cells = std::make_unique<Cell[]>(static_cast<size_t>(cellCount));
        if (packedBytes == 0) continue;
        for (int c = 0; c < cellCount; ++c) {
            Cell& cell = pattern.cells[c];
            uint8_t b;
            if (!in.u8(b)) return in.fail("pattern %d data cut short", p);
            if (b & xm::packedCell) {
                uint8_t* fields[xm::cellFields] = {&cell.note, &cell.instrument, &cell.volume,
                                                   &cell.effect, &cell.param};
                for (int f = 0; f < xm::cellFields; ++f)
                    if ((b & (xm::noteFollows << f)) && !in.u8(*fields[f]))
                        return in.fail("pattern %d data cut short", p);
            } else {
                cell.note = b;
                if (!in.u8(cell.instrument) || !in.u8(cell.volume) || !in.u8(cell.effect) ||
                    !in.u8(cell.param))
                    return in.fail("pattern %d data cut short", p);
            }
            if (cell.note == xm::keyOffNote)
                cell.note = keyOffNote;
            else if (cell.note > xm::keyOffNote && cell.note != keyOffNote)
                cell.note = 0;  // would index past the 96-entry sample map
            if (cell.instrument > xm::maxInstrumentNumber) cell.instrument = 0;
        }
    }
    for (int p = filePatternCount; p < song.usedPatternCount; ++p) {
        song.patterns[p].rowCount = 64;
        song.patterns[p].cells = std::make_unique<Cell[]>(static_cast<size_t>(64 * channels));
    }
    return true;
}

// The replayer steps envelopes that are on without bounds tests: their points
// must fit and increase, and the sustain and loop points must exist.
bool checkEnvelope(Reader& in, uint8_t& type, uint8_t pointCount, const EnvelopePoint* points, uint8_t sustain,
                   uint8_t loopStart, uint8_t loopEnd, int instrument, const char* which) {
    if (pointCount < 2) type = 0;
    if (!(type & envelopeOn)) return true;
    if (pointCount > maxEnvelopePoints)
        return in.fail("instrument %d %s envelope has %u points", instrument, which, pointCount);
    for (int k = 1; k < pointCount; ++k)
        if (points[k].x <= points[k - 1].x)
            return in.fail("instrument %d %s envelope positions do not increase", instrument, which);
    if (sustain >= pointCount) type &= static_cast<uint8_t>(~envelopeSustain);
    if (loopStart >= pointCount || loopEnd >= pointCount) type &= static_cast<uint8_t>(~envelopeLoop);
    return true;
}

bool parseInstrumentHeader(Reader& in, Instrument& ins, int number, int64_t start, uint32_t headerBytes) {
    uint32_t sampleHeaderBytes;
    uint16_t fadeout;
    if (!in.u32(sampleHeaderBytes) || !in.bytes(ins.sampleMap, sizeof ins.sampleMap) ||
        !readEnvelopePoints(in, ins.volEnvPoints) || !readEnvelopePoints(in, ins.panEnvPoints) ||
        !in.u8(ins.volEnvPointCount) || !in.u8(ins.panEnvPointCount) || !in.u8(ins.volEnvSustain) ||
        !in.u8(ins.volEnvLoopStart) || !in.u8(ins.volEnvLoopEnd) || !in.u8(ins.panEnvSustain) ||
        !in.u8(ins.panEnvLoopStart) || !in.u8(ins.panEnvLoopEnd) || !in.u8(ins.volEnvType) ||
        !in.u8(ins.panEnvType) || !in.u8(ins.vibratoType) || !in.u8(ins.vibratoSweep) ||
        !in.u8(ins.vibratoDepth) || !in.u8(ins.vibratoRate) || !in.u16(fadeout))
        return in.fail("instrument %d header cut short", number);
    ins.fadeout = static_cast<uint16_t>(fadeout * xm::fadeoutScale);
    if (!checkEnvelope(in, ins.volEnvType, ins.volEnvPointCount, ins.volEnvPoints, ins.volEnvSustain,
                       ins.volEnvLoopStart, ins.volEnvLoopEnd, number, "volume") ||
        !checkEnvelope(in, ins.panEnvType, ins.panEnvPointCount, ins.panEnvPoints, ins.panEnvSustain,
                       ins.panEnvLoopStart, ins.panEnvLoopEnd, number, "panning"))
        return false;
    if (!in.seekTo(start + headerBytes)) return in.fail("instrument %d header cut short", number);
    return true;
}

// Reads one sample header and puts lengths and loops into frames. The stored
// byte length is returned: it decides how many bytes of data follow.
bool parseSampleHeader(Reader& in, Sample& s, uint32_t& storedBytes, int instrument, int number) {
    uint8_t type, panning;
    if (!in.u32(s.length) || !in.u32(s.loopStart) || !in.u32(s.loopLength) || !in.u8(s.volume) ||
        !in.u8(reinterpret_cast<uint8_t&>(s.finetune)) || !in.u8(type) || !in.u8(panning) ||
        !in.u8(reinterpret_cast<uint8_t&>(s.relativeNote)))
        return in.fail("instrument %d sample %d header cut short", instrument, number);
    in.skip(xm::sampleReservedBytes);
    if (!in.text(s.name, xm::sampleNameBytes))
        return in.fail("instrument %d sample %d header cut short", instrument, number);
    s.panning = panning;
    storedBytes = s.length;
    if (storedBytes > maxSampleBytes)
        return in.fail("instrument %d sample %d is too long (%u bytes)", instrument, number, storedBytes);

    s.loopType = loopNone;
    s.bits = 8;
    if (type & xm::sampleForwardLoop) s.loopType = loopForward;
    if (type & xm::samplePingPongLoop) s.loopType = loopPingPong;
    if (type & xm::sample16Bit) s.bits = 16;
    if (s.loopType == loopNone) {
        s.loopStart = 0;
        s.loopLength = s.length;
    }
    if (s.bits == 16) {
        s.length >>= 1;
        s.loopStart >>= 1;
        s.loopLength >>= 1;
    }
    if (s.loopLength == 0) {
        s.loopStart = 0;
        s.loopLength = s.length;
        s.loopType = loopNone;
    }
    // The mixer plays the loop without bounds tests and the guard frame goes
    // right after it: a loop reaching past the data is cut to the data, as
    // trackers play it; one that starts past the data is no loop at all.
    if (s.loopType != loopNone) {
        if (s.loopStart >= s.length) {
            s.loopStart = 0;
            s.loopLength = s.length;
            s.loopType = loopNone;
        } else if (s.loopLength > s.length - s.loopStart) {
            s.loopLength = s.length - s.loopStart;
        }
    }
    s.volume = static_cast<uint8_t>(clampVolume(s.volume));
    if (s.length > 0) s.data = std::make_unique<int16_t[]>(size_t{s.length} + sampleSlackFrames);
    return true;
}

// Reads the sample's stored bytes into its frames, widens 8-bit data, undoes the
// delta coding and writes the guard frame. Data cut short by the end of the file
// keep what is there; the frames never read stay silent.
void loadSampleData(Reader& in, Song& song, Sample& s, uint32_t storedBytes, int instrumentIndex,
                    int sampleIndex) {
    const uint32_t dataBytes = s.bits / 8 * s.length;
    // Both widths are read into the start of the frame buffer: 16-bit frames are
    // then decoded in place, 8-bit bytes widened from the back so that no byte is
    // overwritten before it is read.
    auto* raw = reinterpret_cast<uint8_t*>(s.data.get());
    uint32_t framesRead = s.length;
    const bool supplied = song.sampleLoader != nullptr;
    if (supplied) {
        song.sampleLoader(raw, static_cast<int32_t>(dataBytes), s.bits, instrumentIndex, sampleIndex);
        in.skip(static_cast<int32_t>(dataBytes));
    } else {
        const int32_t got = in.some(raw, static_cast<int32_t>(dataBytes));
        const uint32_t gotBytes = got > 0 ? static_cast<uint32_t>(got) : 0;
        framesRead = gotBytes / (s.bits / 8);
        if (s.bits == 16 && (gotBytes & 1)) raw[gotBytes - 1] = 0;  // half a frame is not a frame
    }
    // An odd byte count of 16-bit data leaves one byte no frame holds; skipping
    // it keeps the next sample's data in step.
    if (storedBytes > dataBytes) in.skip(static_cast<int32_t>(storedBytes - dataBytes));

    if (s.bits == 8) {
        for (uint32_t k = s.length; k-- > 0;)
            s.data[k] = static_cast<int16_t>(static_cast<uint16_t>(raw[k]) << 8);
        s.bits = 16;
    } else {
        for (uint32_t k = 0; k < s.length; ++k)
            s.data[k] = static_cast<int16_t>(raw[2 * k] | raw[2 * k + 1] << 8);
    }
    if (!supplied) {
        uint16_t sum = 0;
        for (uint32_t k = 0; k < framesRead; ++k) {
            sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(s.data[k]));
            s.data[k] = static_cast<int16_t>(sum);
        }
    }
    // The interpolating mixer reads one frame past the loop end: make it the
    // frame that follows in playback.
    if (s.loopType == loopForward)
        s.data[s.loopStart + s.loopLength] = s.data[s.loopStart];
    else if (s.loopType == loopPingPong)
        s.data[s.loopStart + s.loopLength] = s.data[s.loopStart + s.loopLength - 1];
}

bool parseInstruments(Reader& in, Song& song) {
    song.instruments = std::make_unique<Instrument[]>(static_cast<size_t>(song.instrumentCount));
    for (int i = 0; i < song.instrumentCount; ++i) {
        const int number = i + 1;  // as trackers show it
        Instrument& ins = song.instruments[i];
        const int64_t start = in.tell();
        uint32_t headerBytes;
        uint16_t sampleCount;
        if (!in.u32(headerBytes) || !in.text(ins.name, xm::instrumentNameBytes))
            return in.fail("instrument %d header cut short", number);
        in.skip(xm::instrumentTypeBytes);
        if (!in.u16(sampleCount)) return in.fail("instrument %d header cut short", number);
        if (sampleCount > maxSamplesPerInstrument)
            return in.fail("instrument %d declares %u samples", number, sampleCount);
        ins.sampleCount = sampleCount;
        for (const Sample*& slot : ins.samples) slot = &emptySample;
        if (sampleCount == 0) {
            if (!in.seekTo(start + headerBytes)) return in.fail("instrument %d header cut short", number);
            continue;
        }
        if (!parseInstrumentHeader(in, ins, number, start, headerBytes)) return false;

        ins.sampleStorage = std::make_unique<Sample[]>(sampleCount);
        uint32_t storedBytes[maxSamplesPerInstrument];
        for (int j = 0; j < sampleCount; ++j) {
            ins.samples[j] = &ins.sampleStorage[j];
            if (!parseSampleHeader(in, ins.sampleStorage[j], storedBytes[j], number, j + 1)) return false;
        }
        for (int j = 0; j < sampleCount; ++j) {
            Sample& s = ins.sampleStorage[j];
            if (s.length == 0) {
                // A 16-bit sample of one stored byte has no frame but still its byte.
                if (storedBytes[j] > 0) in.skip(static_cast<int32_t>(storedBytes[j]));
                continue;
            }
            loadSampleData(in, song, s, storedBytes[j], i, j);
        }
    }
    return true;
}

}  // namespace

Song* loadSong(const FileCallbacks& source, const char* name, SampleLoader sampleLoader,
               LoadError* error) {
    if (error != nullptr) error->message[0] = '\0';
    ModuleFile* file = openModuleFile(source, name);
    Reader in(file, error);
    if (!file) {
        in.fail(source.complete() ? "cannot open the module" : "no module source installed");
        return nullptr;
    }
    Song* song = nullptr;
    bool parsed = false;
    try {
        song = new Song{};
        song->sampleLoader = sampleLoader;
        int filePatternCount = 0;
        parsed = parseHeader(in, *song, filePatternCount) && parsePatterns(in, *song, filePatternCount) &&
                 parseInstruments(in, *song);
    } catch (const std::bad_alloc&) {
        in.fail("out of memory");
    }
    closeModuleFile(file);
    if (parsed) return song;
    freeSong(song);
    return nullptr;
}

bool freeSong(Song* song) {
    if (!song) return false;
    // Patterns, instruments, samples and their frames are owned by the records.
    delete song;
    return true;
}

}  // namespace music
