// The XM loader: header, packed patterns, instruments, sample headers and
// delta-coded sample data, normalised for the replayer and the mixer.
#include "music/xm_loader.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "music/arithmetic.h"
#include "music/channel.h"
#include "music/module_source.h"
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

    bool bytes(void* destination, int32_t count) { return some(destination, count) == count; }
    // The count actually read, for data that may end early.
    int32_t some(void* destination, int32_t count) {
        const int32_t got = readModuleFile(destination, count, file_);
        if (got < count) ended_ = true;
        return got;
    }
    // Whether a read has come back short: the file ended before what it declares.
    bool ended() const { return ended_; }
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
    bool ended_ = false;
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
    song.initialGlobalVolume = maxVolume;

    uint32_t headerBytes = 0;
    uint16_t version, songLength, restart, channels, patterns, instruments, flags, speed, bpm;
    if (!in.seekTo(xm::titleOffset) || !in.text(song.title, xm::titleBytes) ||
        !in.seekTo(xm::trackerNameOffset) || !in.text(song.trackerName, xm::trackerNameBytes) ||
        !in.u16(version) || !in.u32(headerBytes) || !in.u16(songLength) ||
        !in.u16(restart) || !in.u16(channels) || !in.u16(patterns) || !in.u16(instruments) ||
        !in.u16(flags) || !in.u16(speed) || !in.u16(bpm) ||
        !in.bytes(song.orderTable, xm::orderTableBytes))
        return in.fail("module header cut short");

    // Versions before 1.02 were never released in a tracker and are laid out in
    // ways no document tells; a later 1.x is read as 1.04, as other players do.
    if (version < xm::version102 || version > 0x01FF)
        return in.fail("XM version %u.%02x is not supported", unsigned(version >> 8), unsigned(version & 0xFF));
    song.formatVersion = version;
    // Other players play an empty order list as the first pattern once.
    if (songLength == 0) {
        songLength = 1;
        song.orderTable[0] = 0;
        song.orderListWasEmpty = true;
    }
    // The order table has 256 entries; a longer song cannot name more.
    if (songLength > xm::orderTableBytes) songLength = uint16_t(xm::orderTableBytes);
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

// Decodes a pattern's packed cells from its stored bytes, and no further: data
// that end before the last cell leave the rest of the pattern empty, as other
// players keep it, and the next pattern still starts where the size says.
// False when the data ended before the last cell.
bool decodePatternData(Reader& in, Cell* cells, int cellCount, uint16_t packedBytes) {
    std::vector<uint8_t> packed(packedBytes);
    const int32_t stored = std::max(in.some(packed.data(), packedBytes), 0);
    int32_t at = 0;
    const auto next = [&](uint8_t& field) {
        if (at < stored) field = packed[at++];
    };
    int c = 0;
    for (; c < cellCount && at < stored; ++c) {
        Cell& cell = cells[c];
        const uint8_t b = packed[at++];
        if (b & xm::packedCell) {
            uint8_t* fields[xm::cellFields] = {&cell.note, &cell.instrument, &cell.volume, &cell.effect,
                                               &cell.param};
            for (int f = 0; f < xm::cellFields; ++f)
                if (b & (xm::noteFollows << f)) next(*fields[f]);
        } else {
            cell.note = b;
            next(cell.instrument);
            next(cell.volume);
            next(cell.effect);
            next(cell.param);
        }
        if (cell.note == xm::fileKeyOffNote)
            cell.note = keyOffNote;
        else if (cell.note > xm::fileKeyOffNote && cell.note != keyOffNote)
            cell.note = 0;  // would index past the 96-entry sample map
        if (cell.instrument > xm::maxInstrumentNumber) cell.instrument = 0;
    }
    return c == cellCount;
}

bool parsePatterns(Reader& in, Song& song, int filePatternCount) {
    int used = 0;
    for (int k = 0; k < song.songLength; ++k)
        if (song.orderTable[k] + 1 > used) used = song.orderTable[k] + 1;
    song.usedPatternCount = used;
    song.patternCount = used > filePatternCount ? used : filePatternCount;
    // Entries past the song length are reached only by a stray jump; one that
    // names no pattern would index past the pattern table.
    for (size_t k = size_t(song.songLength); k < xm::orderTableBytes; ++k)
        if (song.orderTable[k] >= song.patternCount) song.orderTable[k] = 0;
    song.patterns = std::make_unique<Pattern[]>(static_cast<size_t>(song.patternCount));

    const int channels = song.channelCount;
    for (int p = 0; p < filePatternCount; ++p) {
        uint32_t headerBytes;
        uint8_t packing;
        uint16_t rows, packedBytes;
        bool headerRead = in.u32(headerBytes) && in.u8(packing);
        if (song.formatVersion == xm::version102) {
            uint8_t rowsLessOne = 0;
            headerRead = headerRead && in.u8(rowsLessOne);
            rows = static_cast<uint16_t>(rowsLessOne + 1);
        } else {
            headerRead = headerRead && in.u16(rows);
        }
        if (!headerRead || !in.u16(packedBytes)) {
            // The file ends here: the patterns it lacks are blank, like those the
            // order list names beyond the file's count.
            if (song.firstShortPattern < 0) song.firstShortPattern = p;
            filePatternCount = p;
            break;
        }
        if (rows == 0 || rows > maxPatternRows) return in.fail("pattern %d has %u rows", p, rows);
        Pattern& pattern = song.patterns[p];
        pattern.rowCount = rows;
        const int cellCount = rows * channels;
        pattern.cells = std::make_unique<Cell[]>(static_cast<size_t>(cellCount));
        if (packedBytes == 0) continue;
        if (!decodePatternData(in, pattern.cells.get(), cellCount, packedBytes) && song.firstShortPattern < 0)
            song.firstShortPattern = p;
    }
    for (int p = filePatternCount; p < song.patternCount; ++p) {
        if (song.patterns[p].cells) continue;
        song.patterns[p].rowCount = xm::defaultRowCount;
        song.patterns[p].cells = std::make_unique<Cell[]>(static_cast<size_t>(xm::defaultRowCount * channels));
    }
    return true;
}

// The replayer steps envelopes that are on without bounds tests: their points
// must fit, and the sustain and loop points must exist. Positions that do not
// increase are played as other players play them (each such point is taken a
// tick after its predecessor), not refused.
bool checkEnvelope(Reader& in, uint8_t& type, uint8_t pointCount, uint8_t sustain,
                   uint8_t loopStart, uint8_t loopEnd, int instrument, const char* which) {
    if (pointCount < 2) type = 0;
    if (!(type & envelopeOn)) return true;
    if (pointCount > maxEnvelopePoints)
        return in.fail("instrument %d %s envelope has %u points", instrument, which, pointCount);
    if (sustain >= pointCount) type &= static_cast<uint8_t>(~envelopeSustain);
    if (loopStart >= pointCount || loopEnd >= pointCount) type &= static_cast<uint8_t>(~envelopeLoop);
    return true;
}

bool parseInstrumentHeader(Reader& in, Instrument& ins, int number, int64_t start, uint32_t headerBytes) {
    uint32_t sampleHeaderBytes;
    uint16_t fadeout;
    if (!in.u32(sampleHeaderBytes) || !in.bytes(ins.sampleMap, sizeof ins.sampleMap) ||
        !readEnvelopePoints(in, ins.volumeEnvelope.points) || !readEnvelopePoints(in, ins.panningEnvelope.points) ||
        !in.u8(ins.volumeEnvelope.pointCount) || !in.u8(ins.panningEnvelope.pointCount) || !in.u8(ins.volumeEnvelope.sustain) ||
        !in.u8(ins.volumeEnvelope.loopStart) || !in.u8(ins.volumeEnvelope.loopEnd) || !in.u8(ins.panningEnvelope.sustain) ||
        !in.u8(ins.panningEnvelope.loopStart) || !in.u8(ins.panningEnvelope.loopEnd) || !in.u8(ins.volumeEnvelope.type) ||
        !in.u8(ins.panningEnvelope.type) || !in.u8(ins.vibratoType) || !in.u8(ins.vibratoSweep) ||
        !in.u8(ins.vibratoDepth) || !in.u8(ins.vibratoRate) || !in.u16(fadeout))
        return in.fail("instrument %d header cut short", number);
    ins.fadeout = static_cast<uint16_t>(fadeout * xm::fadeoutScale);
    if (!checkEnvelope(in, ins.volumeEnvelope.type, ins.volumeEnvelope.pointCount, ins.volumeEnvelope.sustain,
                       ins.volumeEnvelope.loopStart, ins.volumeEnvelope.loopEnd, number, "volume") ||
        !checkEnvelope(in, ins.panningEnvelope.type, ins.panningEnvelope.pointCount, ins.panningEnvelope.sustain,
                       ins.panningEnvelope.loopStart, ins.panningEnvelope.loopEnd, number, "panning"))
        return false;
    if (!in.seekTo(start + headerBytes)) return in.fail("instrument %d header cut short", number);
    return true;
}

// The mixer plays the loop without bounds tests and the guard frame goes right
// after it: a loop reaching past the data is cut to the data, as trackers play
// it; one that starts past the data is no loop at all.
void fitLoopToLength(Sample& s) {
    if (s.loopType != loopNone && s.loopStart >= s.length) s.loopType = loopNone;
    if (s.loopType == loopNone) {
        s.loopStart = 0;
        s.loopLength = s.length;
    } else if (s.loopLength > s.length - s.loopStart) {
        s.loopLength = s.length - s.loopStart;
    }
}

// How a sample's data are stored in the file.
struct StoredSample {
    Sample* sample = nullptr;  // null for a sample beyond the 32 kept: its data are skipped
    uint32_t bytes = 0;
    bool adpcm = false;
    int instrumentIndex = 0;
    int sampleIndex = 0;
};

// Reads one sample header and puts lengths and loops into frames.
bool parseSampleHeader(Reader& in, Sample& s, StoredSample& stored, int instrument, int number) {
    uint8_t type, panning, reserved;
    if (!in.u32(s.length) || !in.u32(s.loopStart) || !in.u32(s.loopLength) || !in.u8(s.volume) ||
        !in.u8(reinterpret_cast<uint8_t&>(s.finetune)) || !in.u8(type) || !in.u8(panning) ||
        !in.u8(reinterpret_cast<uint8_t&>(s.relativeNote)) || !in.u8(reserved))
        return in.fail("instrument %d sample %d header cut short", instrument, number);
    if (!in.text(s.name, xm::sampleNameBytes))
        return in.fail("instrument %d sample %d header cut short", instrument, number);
    stored.adpcm = reserved == xm::sampleAdpcmMarker && !(type & xm::sample16Bit);
    // ADPCM keeps the length in frames and stores the table and a nibble a frame.
    stored.bytes = stored.adpcm ? xm::adpcmTableBytes + s.length / 2 + (s.length & 1) : s.length;
    s.panning = panning;
    if (s.length > maxSampleBytes)
        return in.fail("instrument %d sample %d is too long (%u bytes)", instrument, number, s.length);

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
    fitLoopToLength(s);
    s.volume = static_cast<uint8_t>(clampVolume(s.volume));
    return true;
}

// A sample cut short by the end of the file is as long as its data, as trackers
// play it.
void cutToFrames(Sample& s, uint32_t frames) {
    if (frames >= s.length) return;
    s.length = frames;
    fitLoopToLength(s);
}

// The stored bytes as far as the file holds them. The buffer grows with what
// was read, never with what the header declares, so a header that claims a
// quarter of a gigabyte costs no more than the bytes behind it.
std::vector<uint8_t> readStoredBytes(Reader& in, uint32_t dataBytes) {
    constexpr uint32_t chunkBytes = 1 << 16;
    std::vector<uint8_t> bytes;
    while (bytes.size() < dataBytes) {
        const uint32_t want = std::min<uint32_t>(chunkBytes, dataBytes - uint32_t(bytes.size()));
        const size_t before = bytes.size();
        bytes.resize(before + want);
        const int32_t got = in.some(bytes.data() + before, static_cast<int32_t>(want));
        bytes.resize(before + size_t(std::max(got, 0)));
        if (got < static_cast<int32_t>(want)) break;
    }
    return bytes;
}

// ADPCM nibbles as the bytes they stand for: each frame's table entry, a
// delta like those of plain 8-bit data.
std::vector<uint8_t> expandAdpcm(const std::vector<uint8_t>& stored, uint32_t frames) {
    std::vector<uint8_t> deltas;
    if (stored.size() < xm::adpcmTableBytes) return deltas;
    const uint8_t* table = stored.data();
    const uint32_t nibbles = uint32_t(stored.size() - xm::adpcmTableBytes) * 2;
    deltas.resize(std::min(frames, nibbles));
    for (uint32_t k = 0; k < deltas.size(); ++k) {
        const uint8_t b = stored[xm::adpcmTableBytes + k / 2];
        deltas[k] = table[(k & 1) ? b >> 4 : b & 0x0F];
    }
    return deltas;
}

// Reads the sample's stored bytes into its frames, widens 8-bit data, undoes the
// delta coding and writes the guard frame.
void loadSampleData(Reader& in, SampleLoader sampleLoader, const StoredSample& stored) {
    Sample& s = *stored.sample;
    const uint32_t dataBytes = s.bits / 8 * s.length;
    const bool supplied = sampleLoader != nullptr;
    std::vector<uint8_t> bytes;
    uint32_t consumedBytes = dataBytes;
    if (supplied) {
        bytes.resize(size_t{dataBytes});
        sampleLoader(bytes.data(), static_cast<int32_t>(dataBytes), s.bits, stored.instrumentIndex,
                          stored.sampleIndex);
        if (stored.adpcm) consumedBytes = stored.bytes;
        in.skip(static_cast<int32_t>(consumedBytes));
    } else if (stored.adpcm) {
        bytes = expandAdpcm(readStoredBytes(in, stored.bytes), s.length);
        consumedBytes = stored.bytes;
        cutToFrames(s, uint32_t(bytes.size()));
    } else {
        bytes = readStoredBytes(in, dataBytes);
        cutToFrames(s, uint32_t(bytes.size()) / (s.bits / 8));
    }
    // An odd byte count of 16-bit data leaves one byte no frame holds; skipping
    // it keeps the next sample's data in step.
    if (stored.bytes > consumedBytes) in.skip(static_cast<int32_t>(stored.bytes - consumedBytes));
    if (s.length == 0) return;
    s.data = std::make_unique<int16_t[]>(size_t{s.length} + sampleSlackFrames);
    const uint8_t* raw = bytes.data();
    if (s.bits == 8) {
        for (uint32_t k = 0; k < s.length; ++k)
            s.data[k] = static_cast<int16_t>(static_cast<uint16_t>(raw[k]) << 8);
        s.bits = 16;
    } else {
        for (uint32_t k = 0; k < s.length; ++k)
            s.data[k] = static_cast<int16_t>(raw[2 * k] | raw[2 * k + 1] << 8);
    }
    if (!supplied) {
        uint16_t sum = 0;
        for (uint32_t k = 0; k < s.length; ++k) {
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

// Reads one instrument's header and sample headers; the samples' data go to
// `stored`, in file order. False when the file ends inside them or refuses them.
bool parseInstrument(Reader& in, Instrument& ins, int index, std::vector<StoredSample>& stored) {
    const int number = index + 1;  // as trackers show it
    const int64_t start = in.tell();
    uint32_t headerBytes;
    uint16_t sampleCount;
    if (!in.u32(headerBytes) || !in.text(ins.name, xm::instrumentNameBytes))
        return in.fail("instrument %d header cut short", number);
    in.skip(xm::instrumentTypeBytes);
    if (!in.u16(sampleCount)) return in.fail("instrument %d header cut short", number);
    // Trackers that allow more samples than FastTracker 2 store them all; the
    // first 32 are kept, as OpenMPT saves and plays them, the rest are skipped.
    if (sampleCount > maxSamplesPerInstrument) ins.declaredSampleCount = sampleCount;
    ins.sampleCount = std::min<int>(sampleCount, maxSamplesPerInstrument);
    if (sampleCount == 0) {
        if (!in.seekTo(start + headerBytes)) return in.fail("instrument %d header cut short", number);
        return true;
    }
    if (!parseInstrumentHeader(in, ins, number, start, headerBytes)) return false;

    ins.sampleStorage = std::make_unique<Sample[]>(size_t(ins.sampleCount));
    for (int j = 0; j < sampleCount; ++j) {
        StoredSample sample{nullptr, 0, false, index, j};
        Sample skipped;
        if (j < ins.sampleCount) sample.sample = &ins.sampleStorage[j];
        if (!parseSampleHeader(in, sample.sample ? *sample.sample : skipped, sample, number, j + 1)) return false;
        stored.push_back(sample);
    }
    for (int j = 0; j < ins.sampleCount; ++j) ins.samples[j] = &ins.sampleStorage[j];
    return true;
}

void loadStoredSamples(Reader& in, SampleLoader sampleLoader, std::vector<StoredSample>& stored) {
    for (const StoredSample& sample : stored) {
        if (sample.sample == nullptr || sample.sample->length == 0) {
            // Data no kept frame holds, such as a 16-bit sample of one byte.
            if (sample.bytes > 0) in.skip(static_cast<int32_t>(sample.bytes));
            continue;
        }
        loadSampleData(in, sampleLoader, sample);
    }
    stored.clear();
}

// Instruments with their sample headers; with `dataFollow` each instrument's
// sample data follow its headers (1.04), else they come after the patterns and
// are left in `stored` (1.02, 1.03). Trackers that save only the instruments
// in use end the file after the last of them: from an instrument the file
// ends inside, all are empty.
bool parseInstruments(Reader& in, Song& song, bool dataFollow, SampleLoader sampleLoader,
                      std::vector<StoredSample>& stored) {
    song.instruments = std::make_unique<Instrument[]>(static_cast<size_t>(song.instrumentCount));
    for (int i = 0; i < song.instrumentCount; ++i) {
        for (const Sample*& slot : song.instruments[i].samples) slot = &emptySample;
    }
    for (int i = 0; i < song.instrumentCount; ++i) {
        Instrument& ins = song.instruments[i];
        const size_t storedBefore = stored.size();
        if (!parseInstrument(in, ins, i, stored)) {
            if (!in.ended()) return false;
            ins = Instrument{};
            for (const Sample*& slot : ins.samples) slot = &emptySample;
            stored.resize(storedBefore);
            song.firstMissingInstrument = static_cast<int16_t>(i + 1);
            break;
        }
        if (dataFollow) loadStoredSamples(in, sampleLoader, stored);
    }
    return true;
}

}  // namespace

std::unique_ptr<Song> loadSong(const FileCallbacks& source, const char* name, SampleLoader sampleLoader,
                               LoadError* error) {
    if (error != nullptr) error->message[0] = '\0';
    ModuleFile* file = openModuleFile(source, name);
    Reader in(file, error);
    if (!file) {
        in.fail(source.complete() ? "cannot open the module" : "no module source installed");
        return nullptr;
    }
    std::unique_ptr<Song> song;
    bool parsed = false;
    try {
        song = std::make_unique<Song>();
        int filePatternCount = 0;
        std::vector<StoredSample> stored;
        parsed = parseHeader(in, *song, filePatternCount);
        if (parsed && song->formatVersion < xm::version104) {
            parsed = parseInstruments(in, *song, false, sampleLoader, stored) &&
                     parsePatterns(in, *song, filePatternCount);
            if (parsed) loadStoredSamples(in, sampleLoader, stored);
        } else if (parsed) {
            parsed = parsePatterns(in, *song, filePatternCount) &&
                     parseInstruments(in, *song, true, sampleLoader, stored);
        }
    } catch (const std::bad_alloc&) {
        in.fail("out of memory");
    }
    closeModuleFile(file);
    if (parsed) {
        // A file that ended early but was made good leaves no reason behind.
        if (error != nullptr) error->message[0] = '\0';
        return song;
    }
    return nullptr;
}

}  // namespace music
