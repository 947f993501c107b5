/*
 * Tests the XM module loader by building modules in memory with the xmwriter tools, serialising
 * them, editing or cutting the bytes, and checking the loaded Song field by field. Each test
 * starts from smallModule(), changes the module or the bytes, and loads through load(), which
 * records any refusal in the shared lastError. Accepted songs are also checked against the limits
 * that playback indexes by: expectPlayable states them, and the damage test runs it over thousands
 * of corrupted files. Some tests render audio with music::Player to show that two differently
 * stored songs play alike.
 */
#include "music/xm_loader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "audio/embedded_module.h"
#include "music/channel.h"
#include "music/player.h"
#include "music/sequencer.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {

using namespace xmwriter;
using music::Song;

using SongPtr = std::unique_ptr<Song>;

// Why the last load of this file's tests was refused.
music::LoadError lastError;

// Every load goes through the byte loader and overwrites lastError, so a test must read lastError
// after the load it means and before the next one; a null loader means the sample data come from
// the module bytes.
SongPtr load(const std::vector<uint8_t>& bytes, music::SampleLoader loader = nullptr) {
    return moduleio::loadSongFromBytes(bytes, loader, &lastError);
}

// Serialises the module with writeXm and loads the result, so tests that never touch bytes can
// work on the XmModule alone.
SongPtr load(const XmModule& module) { return load(writeXm(module)); }

// The cell count is rows times channels, computed in size_t; the default cells are all zero, which
// the loader reads back as empty cells.
XmPattern blankPattern(uint16_t rows, uint16_t channels) {
    XmPattern p;
    p.rowCount = rows;
    p.cells.resize(size_t{rows} * channels);
    return p;
}

// The frames are given as 8-bit values, and the loader widens them by 256: a frame of 2 loads as
// 512.
XmSample sample8(std::vector<int16_t> frames) {
    XmSample s;
    s.bits = 8;
    s.frames = std::move(frames);
    return s;
}

XmSample sample16(std::vector<int16_t> frames) {
    XmSample s;
    s.bits = 16;
    s.frames = std::move(frames);
    return s;
}

// Yields values from -100 to 100 that are easy to predict. For example, ramp(10, 2) gives (1 * 2)
// % 201 - 100 = -98 at k = 1, and ramp(100, 7) starts at -100 and then -93.
std::vector<int16_t> ramp(int count, int step) {
    std::vector<int16_t> frames;
    for (int k = 0; k < count; ++k) frames.push_back(static_cast<int16_t>((k * step) % 201 - 100));
    return frames;
}

XmInstrument instrumentWith(std::vector<XmSample> samples) {
    XmInstrument ins;
    ins.samples = std::move(samples);
    return ins;
}

// Two channels, two patterns, two instruments: the smallest module that has
// every part the loader reads.
XmModule smallModule() {
    // Orders {0, 1, 0} give a song length of 3. Pattern 0 has 4 rows and pattern 1 has 8.
    // Instrument 0 holds one 100-frame 8-bit sample and a three-point volume envelope; instrument
    // 1 holds a 50-frame 16-bit sample and a 30-frame 8-bit one.
    XmModule m;
    m.channelCount = 2;
    m.orders = {0, 1, 0};
    m.patterns.push_back(blankPattern(4, 2));
    m.patterns.push_back(blankPattern(8, 2));
    m.patterns[0].cells[0] = {49, 1, 0x40, 0, 0};
    m.patterns[1].cells[3] = {xmKeyOff, 0, 0, 0, 0};
    XmInstrument first = instrumentWith({sample8(ramp(100, 7))});
    first.volumeEnvelope.points = {{0, 64}, {10, 32}, {20, 0}};
    first.volumeEnvelope.type = 1;
    m.instruments.push_back(first);
    m.instruments.push_back(instrumentWith({sample16(ramp(50, 13)), sample8(ramp(30, 3))}));
    return m;
}

// The title and instrument names fill or nearly fill their fields, and the tracker name ends in
// spaces, so both the trimming and a name that fills its whole field are checked.
TEST(XmLoader, HeaderFieldsAndNames) {
    XmModule m = smallModule();
    m.name = "Dusk over the river";  // 19 of 20 bytes: the padding is not kept
    m.trackerName = "FastTracker v2.00   ";
    m.instruments[0].name = "pad, twenty-two bytes!";
    m.instruments[1].samples[1].name = "bell";
    m.restartPosition = 2;
    m.flags = 0;
    m.defaultSpeed = 5;
    m.defaultBpm = 155;
    // A lambda with no captures turns into a plain function pointer through the unary plus, which
    // is what the loader parameter takes; this one leaves the buffer as it is.
    auto loader = [](void*, int32_t, int32_t, int32_t, int32_t) {};
    SongPtr song = load(writeXm(m), +loader);
    ASSERT_TRUE(song) << lastError.message;
    // A successful load leaves an empty message rather than the message of an earlier test.
    EXPECT_STREQ(lastError.message, "");
    EXPECT_EQ(song->channelCount, 2);
    EXPECT_EQ(song->songLength, 3);
    EXPECT_EQ(song->restartPosition, 2);
    EXPECT_EQ(song->flags, 0);
    EXPECT_EQ(song->defaultSpeed, 5);
    EXPECT_EQ(song->defaultBpm, 155);
    EXPECT_EQ(song->instrumentCount, 2);
    EXPECT_EQ(song->orderTable[1], 1);
    EXPECT_EQ(song->usedPatternCount, 2);
    EXPECT_EQ(song->patternCount, 2);
    // The global volume was never set on the module, so 64 is the value the loader gives on its
    // own.
    EXPECT_EQ(song->initialGlobalVolume, 64);
    EXPECT_STREQ(song->title, "Dusk over the river");
    // The trailing spaces written in the tracker name are gone after loading.
    EXPECT_STREQ(song->trackerName, "FastTracker v2.00");
    // The name fills all 22 characters of its field, and it still comes back as the full string.
    EXPECT_STREQ(song->instruments[0].name, "pad, twenty-two bytes!");
    EXPECT_STREQ(song->instruments[1].name, "");
    EXPECT_STREQ(song->instruments[1].samples[1]->name, "bell");
}

// Both encodings of the same cells must give identical Cells, and the decoder must stop exactly
// where the pattern's data end.
TEST(XmLoader, CellsDecodeTheSameWhetherPackedOrNot) {
    const std::vector<XmCell> written = {
        {0, 0, 0, 0, 0},               // packed: the mask byte 0x80 alone
        {49, 3, 0x40, 0x0F, 0x06},     // every field
        {xmKeyOff, 0, 0, 0, 0},        // key-off: one code
        {12, 200, 0, 0, 0},            // instrument past 128: none
        {100, 1, 0, 0, 0},             // note past key-off: none
        {0, 0, 0x10, 0, 0},            // volume column only
        {96, 128, 0, 0x0D, 0x10},      // highest note and instrument
        {0, 0, 0, 0x0C, 0},            // effect without parameter
    };
    // Instrument 200 becomes 0, and note 100 becomes 0 while its instrument 1 stays; key-off
    // becomes 255; notes up to 96 and instruments up to 128 pass unchanged.
    const std::vector<music::Cell> expected = {
        {0, 0, 0, 0, 0},      {49, 3, 0x40, 0x0F, 0x06}, {255, 0, 0, 0, 0}, {12, 0, 0, 0, 0},
        {0, 1, 0, 0, 0},      {0, 0, 0x10, 0, 0},        {96, 128, 0, 0x0D, 0x10}, {0, 0, 0, 0x0C, 0},
    };
    for (bool packed : {true, false}) {
        SCOPED_TRACE(packed ? "packed" : "unpacked");
        XmModule m = smallModule();
        m.patterns[0].packed = packed;
        m.patterns[0].cells = written;
        SongPtr song = load(m);
        ASSERT_TRUE(song) << lastError.message;
        for (size_t c = 0; c < expected.size(); ++c) {
            const music::Cell& cell = song->patterns[0].cells[c];
            // Compares the whole Cell bytewise, so every field, in order, must match and not just
            // the note.
            EXPECT_EQ(std::memcmp(&cell, &expected[c], sizeof cell), 0) << "cell " << c;
        }
        // The next pattern was found right after the decoded cells.
        EXPECT_EQ(song->patterns[1].rowCount, 8);
        EXPECT_EQ(song->patterns[1].cells[3].note, music::keyOffNote);
    }
}

// Pattern 1 is written with no cell data but 10 rows, and the order list names pattern 5, which
// the file does not hold.
TEST(XmLoader, PatternsWithoutDataAndPatternsTheFileLacks) {
    XmModule m = smallModule();
    m.patterns[1].cells.clear();  // packed size 0
    m.patterns[1].rowCount = 10;
    m.orders = {0, 5, 1};
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    // The highest pattern that the orders name is 5, so both counts grow to 6 and patterns 2 to 5
    // are made up by the loader.
    EXPECT_EQ(song->usedPatternCount, 6);
    EXPECT_EQ(song->patternCount, 6);
    EXPECT_EQ(song->patterns[1].rowCount, 10);
    for (int c = 0; c < 10 * 2; ++c) EXPECT_EQ(song->patterns[1].cells[c].note, 0);
    for (int p = 2; p < 6; ++p) {
        // A made-up pattern gets 64 rows of empty cells, so an order that names it still plays
        // silence instead of reading past the table.
        ASSERT_EQ(song->patterns[p].rowCount, 64);
        ASSERT_NE(song->patterns[p].cells, nullptr);
        for (int c = 0; c < 64 * 2; ++c) EXPECT_EQ(song->patterns[p].cells[c].instrument, 0);
    }

    // Patterns the order list never names are kept.
    XmModule extra = smallModule();
    // Only pattern 1 is named, so usedPatternCount becomes 2 while the unnamed third pattern still
    // counts toward patternCount.
    extra.orders = {1};
    extra.patterns.push_back(blankPattern(2, 2));
    SongPtr more = load(extra);
    ASSERT_TRUE(more) << lastError.message;
    EXPECT_EQ(more->usedPatternCount, 2);
    EXPECT_EQ(more->patternCount, 3);
    EXPECT_EQ(more->patterns[2].rowCount, 2);
}

// Covers the instrument fields that the loader copies, fixes or drops, using an instrument with
// two small 8-bit samples.
TEST(XmLoader, InstrumentHeaderFields) {
    XmModule m = smallModule();
    XmInstrument ins = instrumentWith({sample8(ramp(10, 1)), sample8(ramp(10, 2))});
    ins.sampleMap[0] = 1;
    ins.sampleMap[95] = 20;
    ins.volumeEnvelope.points = {{0, 64}};  // one point: off whatever the type says
    ins.volumeEnvelope.type = 7;
    ins.panningEnvelope.points = {{0, 32}, {4, 0}, {9, 64}};
    ins.panningEnvelope.sustain = 1;
    ins.panningEnvelope.loopStart = 0;
    ins.panningEnvelope.loopEnd = 2;
    ins.panningEnvelope.type = 7;
    ins.vibratoType = 1;
    ins.vibratoSweep = 2;
    ins.vibratoDepth = 3;
    ins.vibratoRate = 4;
    ins.fadeout = 128;
    // An instrument of no samples comes before the real one, which checks that the empty one
    // neither shifts the file position nor leaves a null slot.
    m.instruments = {XmInstrument{}, ins};  // the first has no samples at all
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;

    const music::Instrument& empty = song->instruments[0];
    EXPECT_EQ(empty.sampleCount, 0);
    // Every slot of a sampleless instrument points at the shared emptySample, so lookups never
    // meet null.
    for (const music::Sample* slot : empty.samples) EXPECT_EQ(slot, &music::emptySample);

    const music::Instrument& i = song->instruments[1];
    EXPECT_EQ(i.sampleCount, 2);
    EXPECT_EQ(i.sampleMap[0], 1);
    // Map entries are kept as written even when they name a sample the instrument lacks, here 20
    // of 2; lookupSample must handle that case.
    EXPECT_EQ(i.sampleMap[95], 20);
    EXPECT_EQ(i.volumeEnvelope.pointCount, 1);
    // With a single point, the volume envelope's type is cleared to 0 whatever was written.
    EXPECT_EQ(i.volumeEnvelope.type, 0);
    EXPECT_EQ(i.panningEnvelope.pointCount, 3);
    EXPECT_EQ(i.panningEnvelope.type, 7);
    EXPECT_EQ(i.panningEnvelope.points[2].x, 9);
    EXPECT_EQ(i.panningEnvelope.points[2].y, 64);
    EXPECT_EQ(i.panningEnvelope.sustain, 1);
    EXPECT_EQ(i.panningEnvelope.loopEnd, 2);
    EXPECT_EQ(i.vibratoType, 1);
    EXPECT_EQ(i.vibratoSweep, 2);
    EXPECT_EQ(i.vibratoDepth, 3);
    EXPECT_EQ(i.vibratoRate, 4);
    // The fadeout is stored doubled: 128 written loads as 256.
    EXPECT_EQ(i.fadeout, 256);
    EXPECT_NE(i.samples[0], &music::emptySample);
    EXPECT_NE(i.samples[1], i.samples[0]);
    for (int k = 2; k < 16; ++k) EXPECT_EQ(i.samples[k], &music::emptySample);
    // Sample 1 is ramp(10, 2); its frame 1 is -98, widened to -98 * 256.
    EXPECT_EQ(i.samples[1]->data[1], (2 - 100) * 256);
}

// Point values and sustain or loop indices that cannot hold are repaired. The loader clamps the
// value and clears the flags that point past the envelope, and does not refuse the file.
TEST(XmLoader, EnvelopeValuesTheFormatCannotMeanAreMadeHarmless) {
    XmModule m = smallModule();
    XmEnvelope& e = m.instruments[0].volumeEnvelope;
    e.points = {{0, 65535}, {5, 0}};
    e.type = 7;
    e.sustain = 2;
    e.loopStart = 0;
    e.loopEnd = 1;
    m.instruments[0].panningEnvelope = e;
    m.instruments[0].panningEnvelope.sustain = 1;
    m.instruments[0].panningEnvelope.loopEnd = 2;
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    // A point value of 65535 is clamped to 64, the highest value that expectPlayable allows.
    EXPECT_EQ(song->instruments[0].volumeEnvelope.points[0].y, 64);
    // The sustain index 2 equals the point count of 2, so type 7 keeps only the bits for on and
    // loop, 1 | 4.
    EXPECT_EQ(song->instruments[0].volumeEnvelope.type, 1 | 4);
    // The panning copy has a valid sustain at 1 but a loop end of 2 past its two points, so only
    // the loop bit is cleared, which leaves 1 | 2.
    EXPECT_EQ(song->instruments[0].panningEnvelope.type, 1 | 2);
}

// The 8-bit sample is written as deltas and must load as absolute values times 256. The 16-bit one
// has extreme values, to check that delta decoding wraps as it should.
TEST(XmLoader, SampleDataAreDeltaDecodedAndWidenedTo16Bits) {
    XmModule m = smallModule();
    XmSample wide = sample16({32767, -32768, 0, 12345, -1});
    m.instruments = {instrumentWith({sample8({1, 2, -1}), wide})};
    const std::vector<uint8_t> bytes = writeXm(m);
    // The stored bytes are the differences.
    XmLayout layout;
    writeXm(m, &layout);
    const uint32_t data8 = layout.sampleDataOffsets[0][0];
    // Frames 1, 2 and -1 are stored as the deltas 1, 1 and -3, and -3 as a byte is 0xFD.
    EXPECT_EQ(bytes[data8 + 2], 0xFD);

    SongPtr song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    const music::Sample& s8 = *song->instruments[0].samples[0];
    const music::Sample& s16 = *song->instruments[0].samples[1];
    // Every loaded sample is 16-bit, whatever width the file used.
    EXPECT_EQ(s8.bits, 16);
    EXPECT_EQ(s8.length, 3u);
    EXPECT_EQ(s8.data[0], 256);
    EXPECT_EQ(s8.data[1], 512);
    EXPECT_EQ(s8.data[2], -256);
    EXPECT_EQ(s16.bits, 16);
    ASSERT_EQ(s16.length, 5u);
    // 32767, -32768 and -1 come back exactly, so 16-bit delta decoding wraps the same way the
    // writer's encoding did.
    for (uint32_t k = 0; k < 5; ++k) EXPECT_EQ(s16.data[k], wide.frames[k]) << k;
    // The slack after the data is silent.
    for (uint32_t k = 5; k < 5 + music::sampleSlackFrames; ++k) EXPECT_EQ(s16.data[k], 0);
}

// A volume past 64 is clamped, while finetune, panning and relative note pass through unchanged,
// negative ones included.
TEST(XmLoader, SampleHeaderFields) {
    XmModule m = smallModule();
    XmSample s = sample8(ramp(20, 1));
    s.volume = 80;  // past 64: full volume
    s.finetune = -100;
    s.panning = 200;
    s.relativeNote = -12;
    m.instruments = {instrumentWith({s, XmSample{}})};
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    const music::Sample& loaded = *song->instruments[0].samples[0];
    EXPECT_EQ(loaded.volume, 64);
    EXPECT_EQ(loaded.finetune, -100);
    EXPECT_EQ(loaded.panning, 200);
    EXPECT_EQ(loaded.relativeNote, -12);
    const music::Sample& none = *song->instruments[0].samples[1];
    // A sample of no frames gets no buffer at all; expectPlayable requires that data be null
    // exactly when the length is 0.
    EXPECT_EQ(none.length, 0u);
    EXPECT_EQ(none.data, nullptr);
}

// One row of the loop table: the sample width, its frame count, the loop bits and frames as
// written, and the loop the loader must produce.
struct LoopCase {
    const char* name;
    uint8_t bits;
    uint32_t frames;
    uint8_t typeBits;  // as written: 1 forward, 2 ping-pong, 3 both
    uint32_t loopStart, loopLength;  // frames as written
    uint8_t loopType;
    uint32_t expectedStart, expectedLength;
};

// The writer stores loop fields as byte counts, so a 16-bit case checks that they are halved back
// to frames. Loops that run past the end are cut, for example 60 + 70 > 100 becomes length 40; a
// loop that starts at or past the end becomes no loop.
TEST(XmLoader, LoopsAreNormalisedToFrames) {
    const LoopCase cases[] = {
        {"no loop ignores loop fields", 8, 100, 0, 10, 20, music::loopNone, 0, 100},
        {"forward loop of length 0 is no loop", 8, 100, 1, 10, 0, music::loopNone, 0, 100},
        {"16-bit byte counts halve", 16, 500, 1, 100, 300, music::loopForward, 100, 300},
        {"ping-pong", 8, 100, 2, 20, 30, music::loopPingPong, 20, 30},
        {"both bits mean ping-pong", 8, 100, 3, 20, 30, music::loopPingPong, 20, 30},
        {"loop past the data is cut to it", 8, 100, 1, 60, 70, music::loopForward, 60, 40},
        {"loop starting past the data is no loop", 16, 100, 1, 100, 10, music::loopNone, 0, 100},
        {"loop of the whole sample", 16, 64, 2, 0, 64, music::loopPingPong, 0, 64},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        XmModule m = smallModule();
        // The 16-bit samples use step 1000 so that their frames use the wide range, while the
        // 8-bit ones stay within a byte.
        XmSample s = c.bits == 16 ? sample16(ramp(static_cast<int>(c.frames), 1000))
                                  : sample8(ramp(static_cast<int>(c.frames), 1));
        // The loop bits go into the enum unchanged, so the value 3, with both bits, can be written
        // as well.
        s.loop = static_cast<XmLoop>(c.typeBits);
        s.loopStartFrames = c.loopStart;
        s.loopLengthFrames = c.loopLength;
        m.instruments = {instrumentWith({s})};
        SongPtr song = load(m);
        ASSERT_TRUE(song) << lastError.message;
        const music::Sample& loaded = *song->instruments[0].samples[0];
        EXPECT_EQ(loaded.length, c.frames);
        EXPECT_EQ(loaded.loopType, c.loopType);
        EXPECT_EQ(loaded.loopStart, c.expectedStart);
        EXPECT_EQ(loaded.loopLength, c.expectedLength);
    }
}

// Past each loop's end the loader stores the frame that playback reaches next, so the
// interpolation can read one frame past the loop. Three loop shapes are checked, along with a
// sample that has no loop.
TEST(XmLoader, GuardFrameRepeatsTheFrameThatFollowsInPlayback) {
    XmModule m = smallModule();
    XmSample forward = sample16(ramp(100, 900));
    forward.loop = XmLoop::forward;
    forward.loopStartFrames = 10;
    forward.loopLengthFrames = 50;
    XmSample pingPong = sample8(ramp(100, 3));
    pingPong.loop = XmLoop::pingPong;
    pingPong.loopStartFrames = 10;
    pingPong.loopLengthFrames = 50;
    XmSample whole = forward;
    whole.loopStartFrames = 5;
    whole.loopLengthFrames = 95;  // loop end = sample end: the guard lands in the slack
    m.instruments = {instrumentWith({forward, pingPong, whole})};
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    const music::Sample* const* s = song->instruments[0].samples;
    // Forward loop 10 + 50: frame 60 holds a copy of frame 10, the frame the loop jumps back to,
    // and no longer holds its own value.
    EXPECT_EQ(s[0]->data[60], s[0]->data[10]);
    EXPECT_NE(s[0]->data[60], forward.frames[60]);
    // A ping-pong loop turns at its end, so the frame after 59 repeats frame 59.
    EXPECT_EQ(s[1]->data[60], s[1]->data[59]);
    // The loop 5 + 95 ends at the sample's end, so the guard at frame 100 sits in the slack and
    // holds frame 5, while frame 101 stays silent.
    EXPECT_EQ(s[2]->data[100], s[2]->data[5]);
    EXPECT_EQ(s[2]->data[101], 0);
    // A sample without a loop keeps silence after its end.
    SongPtr plain = load(smallModule());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->instruments[0].samples[0]->data[100], 0);
}

// Records the arguments of each sample loader call, so a test can check the order and sizes of the
// requests.
struct LoaderCall {
    int32_t byteCount, bits, instrument, sample;
};
// Shared between the callback and the test that reads it; that test clears it before loading.
std::vector<LoaderCall> loaderCalls;

// Stands in for the module's sample data. It fills each buffer with the bytes 1, 2, 3 and so on,
// which are not deltas, so the result shows that loader data skip delta decoding.
void fillWithPlainPcm(void* buffer, int32_t byteCount, int32_t bits, int32_t instrument, int32_t sample) {
    loaderCalls.push_back({byteCount, bits, instrument, sample});
    auto* bytes = static_cast<uint8_t*>(buffer);
    for (int32_t k = 0; k < byteCount; ++k) bytes[k] = static_cast<uint8_t>(k + 1);
}

// A fourth sample is added so that the loader is asked for each sample across three instruments.
// The module's own sample bytes must still be skipped, or the headers after them would be misread.
TEST(XmLoader, SampleLoaderSuppliesPlainPcmAndTheModuleBytesAreSkipped) {
    XmModule m = smallModule();
    m.instruments.push_back(instrumentWith({sample8(ramp(4, 1))}));
    loaderCalls.clear();
    SongPtr song = load(writeXm(m), fillWithPlainPcm);
    ASSERT_TRUE(song) << lastError.message;
    // One call per sample: instrument 0 has one, instrument 1 has two and the added instrument 2
    // has one.
    ASSERT_EQ(loaderCalls.size(), 4u);
    // Byte counts, not frame counts: 100 8-bit frames and 50 16-bit frames both take 100 bytes.
    EXPECT_EQ(loaderCalls[0].byteCount, 100);
    EXPECT_EQ(loaderCalls[0].bits, 8);
    EXPECT_EQ(loaderCalls[1].byteCount, 100);
    EXPECT_EQ(loaderCalls[1].bits, 16);
    EXPECT_EQ(loaderCalls[1].instrument, 1);
    EXPECT_EQ(loaderCalls[2].sample, 1);
    EXPECT_EQ(loaderCalls[3].instrument, 2);
    // Not delta-decoded: the supplied values themselves, 8-bit widened.
    const music::Sample& s8 = *song->instruments[0].samples[0];
    EXPECT_EQ(s8.data[0], 1 * 256);
    EXPECT_EQ(s8.data[99], 100 * 256);
    const music::Sample& s16 = *song->instruments[1].samples[0];
    // For the 16-bit sample the supplied bytes 1 and 2 form one little-endian frame, 0x0201.
    EXPECT_EQ(s16.data[0], 0x0201);
    // Frame 49 is made of bytes 99 and 100, that is 0x63 and 0x64, which read as 0x6463.
    EXPECT_EQ(s16.data[49], 0x6463);
    EXPECT_EQ(song->instruments[2].samples[0]->data[3], 4 * 256);
}

// A 16-bit sample followed by one stray byte must keep three frames. The next sample must begin
// after that byte, not inside it.
TEST(XmLoader, OddByteOf16BitDataIsSkipped) {
    XmModule m = smallModule();
    XmSample odd = sample16({1000, 2000, 3000});
    // The writer appends 0x55 after the three frames, which gives an odd byte count.
    odd.trailingBytes = {0x55};
    m.instruments = {instrumentWith({odd, sample8({5, 6, 7})})};
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    const music::Sample& a = *song->instruments[0].samples[0];
    const music::Sample& b = *song->instruments[0].samples[1];
    EXPECT_EQ(a.length, 3u);
    EXPECT_EQ(a.data[2], 3000);
    EXPECT_EQ(a.data[3], 0);
    // 5 and 7 read in the right place show that the 8-bit sample after the odd byte was not
    // shifted.
    EXPECT_EQ(b.data[0], 5 * 256);
    EXPECT_EQ(b.data[2], 7 * 256);
}

// A sample the file ends inside is as long as the frames it holds, as trackers
// play it, and its loop is cut to them: the length a header declares costs no
// memory the file does not back.
TEST(XmLoader, SampleDataCutShortAreCutToWhatIsThere) {
    // Each case keeps only keptBytes of the last sample's data and lists the length and loop the
    // loader must derive from what remains.
    struct Case {
        uint32_t keptBytes;
        uint32_t length, loopStart, loopLength;
        uint8_t loopType;
    } cases[] = {
        {5, 2, 0, 2, music::loopNone},        // two frames and half of the third; the loop began at 2
        {8, 4, 2, 2, music::loopForward},     // the loop cut to the two frames left of it
        {12, 6, 2, 4, music::loopForward},    // all there
        {0, 0, 0, 0, music::loopNone},        // no frame at all
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keptBytes);
        XmModule m = smallModule();
        XmSample last = sample16({100, 200, 300, 400, 500, 600});
        last.loop = XmLoop::forward;
        last.loopStartFrames = 2;
        last.loopLengthFrames = 4;
        m.instruments.push_back(instrumentWith({last}));
        XmLayout layout;
        std::vector<uint8_t> bytes = writeXm(m, &layout);
        // Cuts the file keptBytes into the data of instrument 2's only sample, which is the last
        // data in the file.
        bytes.resize(layout.sampleDataOffsets[2][0] + c.keptBytes);
        SongPtr song = load(bytes);
        ASSERT_TRUE(song) << lastError.message;
        const music::Sample& s = *song->instruments[2].samples[0];
        EXPECT_EQ(s.length, c.length);
        EXPECT_EQ(s.loopStart, c.loopStart);
        EXPECT_EQ(s.loopLength, c.loopLength);
        EXPECT_EQ(s.loopType, c.loopType);
        // The frames that are kept must hold their full values; 100, 200 and so on show that no
        // frame was shifted or half read.
        for (uint32_t k = 0; k < c.length; ++k) EXPECT_EQ(s.data[k], int16_t(100 * (k + 1))) << k;
        if (c.length == 0) {
            EXPECT_TRUE(s.data == nullptr);
            continue;
        }
        // A cut sample still gets its slack of silent frames after the shortened end.
        EXPECT_EQ(s.data[c.length + music::sampleSlackFrames - 1], 0) << "slack";
        if (c.loopType == music::loopForward) {
            EXPECT_EQ(s.data[c.loopStart + c.loopLength], s.data[c.loopStart]) << "guard frame";
        }
    }
}

// Out-of-range header values that have a safe reading are clamped instead of refused.
TEST(XmLoader, HarmlessHeaderValuesAreClamped) {
    std::vector<uint8_t> bytes = writeXm(smallModule());
    // A restart position of 3 equals the song length of 3, so it falls back to 0.
    putU16(bytes, xmRestartOffset, 3);  // the song length: past the end
    SongPtr song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    EXPECT_EQ(song->restartPosition, 0);

    XmModule m = smallModule();
    m.orders.assign(256, 1);
    bytes = writeXm(m);
    // The order table holds 256 entries, so a song length of 300 is clamped to 256.
    putU16(bytes, xmSongLengthOffset, 300);
    song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    EXPECT_EQ(song->songLength, 256);

    // An order entry past the song that names no pattern cannot be reached by a
    // stray jump.
    bytes = writeXm(smallModule());
    // Order 10 lies past the song length of 3 and names pattern 200, which does not exist; it is
    // zeroed, so every entry of the table is a valid pattern.
    bytes[xmOrderTableOffset + 10] = 200;
    song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    EXPECT_EQ(song->orderTable[10], 0);
}

// Renders the given number of stereo frames, two values each, from a new Player, so two songs can
// be compared sample for sample.
std::vector<int16_t> renderSong(const Song& song, int32_t frames) {
    music::Player player(song);
    std::vector<int16_t> pcm(size_t(frames) * 2);
    player.render(pcm.data(), frames);
    return pcm;
}

// MadTracker and XMLiTE save only the instruments in use and end the file
// there, though the header counts 31 or 128: the file stops at, or inside, the
// first instrument it leaves out.
TEST(XmLoader, InstrumentsTheFileEndsBeforeAreEmpty) {
    // 31 instruments are declared but only two have content, and a cell plays instrument 20, which
    // the cut file lacks.
    XmModule m = smallModule();
    m.instruments.resize(31);
    m.patterns[0].cells[1] = {49, 20, 0, 0, 0};  // a note of a missing instrument
    XmLayout layout;
    const std::vector<uint8_t> whole = writeXm(m, &layout);
    // Each cut stops at instrument index 10 or inside its header; all of them must load alike.
    for (const uint32_t cut : {0u, 4u, 20u, 27u}) {
        SCOPED_TRACE(cut);
        std::vector<uint8_t> bytes = whole;
        bytes.resize(layout.instrumentOffsets[10] + cut);
        // Instruments 3 to 10 are there, empty (29 bytes each).
        SongPtr song = load(bytes);
        ASSERT_TRUE(song) << lastError.message;
        EXPECT_STREQ(lastError.message, "");
        EXPECT_EQ(song->instrumentCount, 31);
        // Cutting at index 10 gives 11, and a whole file gives 0, so a nonzero value counts from 1
        // and marks where the file ended.
        EXPECT_EQ(song->firstMissingInstrument, 11);
        EXPECT_EQ(song->instruments[1].sampleCount, 2);
        EXPECT_EQ(song->instruments[1].samples[1]->data[29], ramp(30, 3)[29] * 256);
        for (int i = 10; i < 31; ++i) {
            EXPECT_EQ(song->instruments[i].sampleCount, 0);
            EXPECT_EQ(song->instruments[i].samples[0], &music::emptySample);
        }
        // A note of a missing instrument must sound the same as one of an empty instrument in the
        // whole file.
        EXPECT_EQ(renderSong(*song, 20000), renderSong(*load(whole), 20000)) << "plays as the whole file";
    }
    EXPECT_EQ(load(whole)->firstMissingInstrument, 0);
}

// OpenMPT saves instruments of up to 32 samples, all stored, and other players
// play them all; of more, the first 32 play, the data of the rest are skipped,
// and notes mapped to them play nothing.
TEST(XmLoader, InstrumentsKeepUpTo32Samples) {
    // 23 declared samples are all kept. Of 40, only 32 are kept, and the declared count is kept
    // for the rest to be skipped.
    for (const int declared : {23, 40}) {
        SCOPED_TRACE(declared);
        XmModule m = smallModule();
        std::vector<XmSample> many;
        for (int k = 0; k < declared; ++k) many.push_back(sample8({int16_t(k), int16_t(k + 1), int16_t(k + 2)}));
        XmInstrument big = instrumentWith(many);
        big.sampleMap[0] = 20;
        big.sampleMap[1] = 35;
        m.instruments.insert(m.instruments.begin(), big);
        SongPtr song = load(m);
        ASSERT_TRUE(song) << lastError.message;
        const music::Instrument& ins = song->instruments[0];
        EXPECT_EQ(ins.sampleCount, std::min(declared, 32));
        // The declared count is recorded only when samples were dropped, and stays 0 otherwise.
        EXPECT_EQ(ins.declaredSampleCount, declared > 32 ? declared : 0);
        // Sample 20 holds 20, 21, 22; its last frame widens to 22 * 256.
        EXPECT_EQ(ins.samples[20]->data[2], 22 * 256);
        music::Channel channel;
        channel.instrument = 0;
        channel.note = 0;
        EXPECT_EQ(music::lookupSample(*song, channel).sample, ins.samples[20]);
        channel.note = 1;
        // Map entry 1 names sample 35, which is absent for 23 declared and dropped for 40, so
        // lookupSample gives emptySample.
        EXPECT_EQ(music::lookupSample(*song, channel).sample, &music::emptySample);
        // The next instrument's data are read in step.
        EXPECT_EQ(song->instruments[1].samples[0]->data[99], ramp(100, 7)[99] * 256);
        EXPECT_EQ(song->instruments[2].samples[1]->data[29], ramp(30, 3)[29] * 256);
    }
}

// FastTracker 2.0x saved 1.02 and 1.03: the same song loads and plays as its
// 1.04 form.
TEST(XmLoader, OlderLayoutsOf102And103PlayAs104) {
    // The 1.04 module is loaded once; it is then rewritten as 1.02 and 1.03, whose loaded
    // patterns, samples and rendered audio must match it.
    XmModule m = smallModule();
    m.patterns[1].cells[4] = {61, 2, 0x30, 0, 0};
    // 256 rows checks the older layout's row count at its upper end.
    m.patterns[0].rowCount = 256;  // a byte of rows less one holds 256
    m.patterns[0].cells.resize(256 * 2);
    SongPtr current = load(m);
    ASSERT_TRUE(current) << lastError.message;
    for (const uint16_t version : {music::xm::version102, music::xm::version103}) {
        SCOPED_TRACE(version);
        m.version = version;
        SongPtr older = load(m);
        ASSERT_TRUE(older) << lastError.message;
        EXPECT_EQ(older->formatVersion, version);
        EXPECT_EQ(older->patterns[0].rowCount, 256);
        EXPECT_EQ(older->patterns[1].rowCount, 8);
        // 8 rows of 2 channels at 5 bytes a cell, which assumes that Cell holds exactly its five
        // byte fields.
        EXPECT_EQ(std::memcmp(older->patterns[1].cells.get(), current->patterns[1].cells.get(), 8 * 2 * 5), 0);
        EXPECT_EQ(older->instruments[1].samples[0]->length, 50u);
        EXPECT_EQ(renderSong(*older, 40000), renderSong(*current, 40000));
    }
}

// ModPlug's ADPCM: a table of 16 deltas and a nibble a frame.
TEST(XmLoader, AdpcmSamplesAreDecoded) {
    // The values rise by doubling steps and then fall back, and the count of 13 is odd, which
    // leaves half of the last byte unused.
    const std::vector<int16_t> frames = {0, 1, 3, 7, 15, 31, 63, 127, 126, 124, -4, -4, 60};  // odd count
    XmModule m = smallModule();
    XmSample packed = sample8(frames);
    packed.adpcm = true;
    packed.loop = XmLoop::forward;
    packed.loopStartFrames = 2;
    packed.loopLengthFrames = 11;
    // The compressed sample is put first in instrument 1, so the samples after it are read only if
    // its compressed size was skipped exactly.
    m.instruments[1].samples.insert(m.instruments[1].samples.begin(), packed);
    SongPtr song = load(m);
    ASSERT_TRUE(song) << lastError.message;
    const music::Sample& s = *song->instruments[1].samples[0];
    ASSERT_EQ(s.length, frames.size());
    for (size_t k = 0; k < frames.size(); ++k) EXPECT_EQ(s.data[k], frames[k] * 256) << k;
    EXPECT_EQ(s.loopStart, 2u);
    EXPECT_EQ(s.loopLength, 11u);
    // The loop 2 + 11 ends at frame 13, the end of the data, so the guard in the slack repeats
    // frame 2.
    EXPECT_EQ(s.data[13], s.data[2]) << "guard frame";
    // That sample is 16-bit, so it is compared without the factor of 256.
    EXPECT_EQ(song->instruments[1].samples[1]->data[49], ramp(50, 13)[49]) << "the next sample read in step";
}

// Files that other players play although part of them is missing or empty.
TEST(XmLoader, PatternDataCutShortAndAnEmptyOrderList) {
    // Eight cells with distinct notes make it visible which cells survive the cut.
    XmModule m = smallModule();
    m.patterns[0].cells = {{49, 1, 0, 0, 0}, {50, 1, 0, 0, 0}, {51, 2, 0, 0, 0}, {52, 2, 0, 0, 0},
                           {53, 1, 0, 0, 0}, {54, 1, 0, 0, 0}, {55, 2, 0, 0, 0}, {56, 2, 0, 0, 0}};
    XmLayout layout;
    std::vector<uint8_t> bytes = writeXm(m, &layout);
    // The packed size covers two rows of the four (three bytes a cell): the
    // rest is empty and the next pattern starts where the size says.
    const uint32_t sizeField = layout.patternOffsets[0] + 7;
    const uint32_t dataStart = layout.patternOffsets[0] + 9;
    std::vector<uint8_t> shortData(bytes.begin(), bytes.begin() + dataStart + 12);
    // The pattern's packed size is rewritten to 12 bytes, and the bytes from the next pattern on
    // follow at once.
    putU16(shortData, sizeField, 12);
    shortData.insert(shortData.end(), bytes.begin() + layout.patternOffsets[1], bytes.end());
    SongPtr song = load(shortData);
    ASSERT_TRUE(song) << lastError.message;
    // The first pattern with short data is reported, counted from 0 here.
    EXPECT_EQ(song->firstShortPattern, 0);
    EXPECT_EQ(song->patterns[0].cells[3].note, 52);
    EXPECT_EQ(song->patterns[0].cells[4].note, 0);
    EXPECT_EQ(song->patterns[1].cells[3].note, music::keyOffNote);
    EXPECT_EQ(song->instruments[1].sampleCount, 2);

    // The file ends in the middle of the pattern: the rows there are kept, the
    // rest of the file's patterns and instruments are missing and empty.
    bytes.resize(dataStart + 8);  // two cells and the note of the third
    // The file now ends inside pattern 0's data, before any later pattern or instrument.
    song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    EXPECT_EQ(song->firstShortPattern, 0);
    EXPECT_EQ(song->patterns[0].cells[1].note, 50);
    EXPECT_EQ(song->patterns[0].cells[2].note, 51);
    EXPECT_EQ(song->patterns[0].cells[3].note, 0);
    // Pattern 1 was never read, so it is made up like any missing pattern, with 64 rows.
    EXPECT_EQ(song->patterns[1].rowCount, 64);
    // No instrument header was reached, so the first instrument is already missing.
    EXPECT_EQ(song->firstMissingInstrument, 1);

    // An empty order list plays pattern 0 once.
    bytes = writeXm(smallModule());
    // Song length 0 with a nonzero first order: the loader records the empty list, and it also
    // sets length 1 and order 0.
    putU16(bytes, xmSongLengthOffset, 0);
    bytes[xmOrderTableOffset] = 1;
    song = load(bytes);
    ASSERT_TRUE(song) << lastError.message;
    EXPECT_TRUE(song->orderListWasEmpty);
    EXPECT_EQ(song->songLength, 1);
    EXPECT_EQ(song->orderTable[0], 0);
}

// A refusal case gives the exact message expected, and either a change to the module before
// writing or a patch to the written bytes, with the layout to find offsets.
struct Refusal {
    const char* reason;
    std::function<void(XmModule&)> edit;
    std::function<void(std::vector<uint8_t>&, const XmLayout&)> patch;
};

TEST(XmLoader, RefusesWhatCannotBePlayedSafelyWithAReason) {
    const Refusal cases[] = {
        {"not an XM module", nullptr, [](auto& b, auto&) { b[9] = 'X'; }},
        {"not an XM module", nullptr, [](auto& b, auto&) { b.resize(10); }},
        {"module header cut short", nullptr, [](auto& b, auto&) { b.resize(200); }},
        // Named, not misread as patterns or instruments of another layout.
        {"XM version 1.01 is not supported", nullptr, [](auto& b, auto&) { putU16(b, xmVersionOffset, 0x0101); }},
        {"XM version 2.00 is not supported", nullptr, [](auto& b, auto&) { putU16(b, xmVersionOffset, 0x0200); }},
        {"module declares 0 channels (1 to 32 playable)", nullptr,
         [](auto& b, auto&) { putU16(b, xmChannelCountOffset, 0); }},
        {"module declares 33 channels (1 to 32 playable)", nullptr,
         [](auto& b, auto&) { putU16(b, xmChannelCountOffset, 33); }},
        {"module declares 257 patterns", nullptr, [](auto& b, auto&) { putU16(b, xmPatternCountOffset, 257); }},
        {"module declares 129 instruments", nullptr,
         [](auto& b, auto&) { putU16(b, xmInstrumentCountOffset, 129); }},
        {"default tempo of 0 BPM", nullptr, [](auto& b, auto&) { putU16(b, xmBpmOffset, 0); }},
        {"default tempo of -1 BPM", nullptr, [](auto& b, auto&) { putU16(b, xmBpmOffset, 0xFFFF); }},
        {"pattern 1 has 0 rows", nullptr, [](auto& b, auto& l) { putU16(b, l.patternOffsets[1] + 5, 0); }},
        {"pattern 0 has 257 rows", nullptr, [](auto& b, auto& l) { putU16(b, l.patternOffsets[0] + 5, 257); }},
        {"instrument 1 volume envelope has 13 points", nullptr,
         [](auto& b, auto& l) { b[l.instrumentOffsets[0] + 225] = 13; }},
        {"instrument 2 sample 1 is too long (536870912 bytes)", nullptr,
         [](auto& b, auto& l) { putU32(b, l.sampleHeaderOffsets[1][0], 1u << 29); }},
    };
    // Each case starts from a fresh smallModule, so no edit carries over into another case.
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.reason);
        XmModule m = smallModule();
        if (c.edit) c.edit(m);
        XmLayout layout;
        std::vector<uint8_t> bytes = writeXm(m, &layout);
        if (c.patch) c.patch(bytes, layout);
        // The load must return null, and the message must match exactly, numbers included.
        EXPECT_FALSE(load(bytes));
        EXPECT_STREQ(lastError.message, c.reason);
    }
}

TEST(XmLoader, FailsWithoutAModuleSource) {
    music::LoadError error;
    // All callbacks are given except the fourth, which is null, so the loader must report a
    // missing source instead of calling through it.
    const music::FileCallbacks incomplete = music::fileCallbacks(
        music::memoryFileOpen, music::memoryFileClose, music::memoryFileRead, nullptr,
        music::memoryFileTell);
    EXPECT_EQ(music::loadSong(incomplete, "anything", nullptr, &error), nullptr);
    EXPECT_STREQ(error.message, "no module source installed");
    // The disk callbacks on a path that does not exist must fail at opening, with its own message.
    EXPECT_EQ(music::loadSong(moduleio::diskFileCallbacks(), "/nonexistent/module.xm", nullptr, &error),
              nullptr);
    EXPECT_STREQ(error.message, "cannot open the module");
}

// Every Song the loader hands out must keep the promises the replayer and the
// mixer index by, whatever the bytes were.
void expectPlayable(const Song& song) {
    // 1 to 32 channels, as the refusal messages give.
    ASSERT_GE(song.channelCount, 1);
    ASSERT_LE(song.channelCount, 32);
    ASSERT_GE(song.songLength, 1);
    ASSERT_LE(song.songLength, 256);
    ASSERT_GE(song.restartPosition, 0);
    ASSERT_LT(song.restartPosition, song.songLength);
    ASSERT_GE(song.defaultBpm, 1);
    // Every one of the 256 order entries, not only those within the song length, must name an
    // existing pattern.
    for (int k = 0; k < 256; ++k) ASSERT_LT(song.orderTable[k], song.patternCount);
    for (int p = 0; p < song.patternCount; ++p) {
        const music::Pattern& pattern = song.patterns[p];
        ASSERT_GE(pattern.rowCount, 1);
        ASSERT_LE(pattern.rowCount, 256);
        ASSERT_NE(pattern.cells, nullptr);
        for (int c = 0; c < pattern.rowCount * song.channelCount; ++c) {
            const music::Cell& cell = pattern.cells[c];
            // Any other note value must have been turned into 0 by the loader.
            ASSERT_TRUE(cell.note <= 96 || cell.note == music::keyOffNote);
            ASSERT_LE(cell.instrument, 128);
        }
    }
    for (int i = 0; i < song.instrumentCount; ++i) {
        const music::Instrument& ins = song.instruments[i];
        ASSERT_LE(ins.sampleCount, 16);
        for (auto [type, count, points, sustain, loopStart, loopEnd] :
             {std::tuple{ins.volumeEnvelope.type, ins.volumeEnvelope.pointCount, ins.volumeEnvelope.points, ins.volumeEnvelope.sustain,
                         ins.volumeEnvelope.loopStart, ins.volumeEnvelope.loopEnd},
              std::tuple{ins.panningEnvelope.type, ins.panningEnvelope.pointCount, ins.panningEnvelope.points, ins.panningEnvelope.sustain,
                         ins.panningEnvelope.loopStart, ins.panningEnvelope.loopEnd}}) {
            // The point limits matter only while an envelope is on; a disabled envelope may keep
            // any count.
            if (!(type & music::envelopeOn)) continue;
            ASSERT_GE(count, 2);
            ASSERT_LE(count, 12);
            for (int k = 0; k < count; ++k) ASSERT_LE(points[k].y, 64);
            if (type & music::envelopeSustain) {
                ASSERT_LT(sustain, count);
            }
            if (type & music::envelopeLoop) {
                ASSERT_LT(loopStart, count);
                ASSERT_LT(loopEnd, count);
            }
        }
        for (const music::Sample* s : ins.samples) {
            ASSERT_NE(s, nullptr);
            ASSERT_LE(s->volume, 64);
            // Buffer and length must agree, so no code reads from a null buffer with a nonzero
            // length.
            ASSERT_EQ(s->data == nullptr, s->length == 0);
            ASSERT_LE(uint64_t{s->loopStart} + s->loopLength, s->length);
            // Touch the whole played range and the guard: ASan reports any overrun.
            int sum = 0;
            // Reads up to and including data[length], the guard frame, which must lie inside the
            // buffer for every sample.
            for (uint32_t k = 0; s->data && k <= s->length; ++k) sum += s->data[k];
            (void)sum;
        }
    }
}

// A ping-pong sample loop and a looped panning envelope are added, so damage also reaches their
// fields.
TEST(XmLoader, DamagedModulesAreRefusedOrPlayable) {
    XmModule m = smallModule();
    m.instruments[1].samples[0].loop = XmLoop::pingPong;
    m.instruments[1].samples[0].loopStartFrames = 5;
    m.instruments[1].samples[0].loopLengthFrames = 40;
    m.instruments[0].panningEnvelope.points = {{0, 32}, {3, 0}, {6, 64}};
    m.instruments[0].panningEnvelope.type = 7;
    m.instruments[0].panningEnvelope.loopEnd = 2;
    const std::vector<uint8_t> original = writeXm(m);
    // A fixed seed makes every round repeatable, so a failing round number can be rerun.
    std::mt19937 random(20261213);
    int refused = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = original;
        // The rounds rotate three kinds of damage: a cut to a random length, random bytes written,
        // and single bits flipped.
        const int kind = round % 3;
        if (kind == 0) {
            // The new size lies below the full size, so every cut loses at least one byte.
            bytes.resize(random() % bytes.size());
        } else {
            const int edits = 1 + static_cast<int>(random() % 4);
            for (int e = 0; e < edits; ++e) {
                // Bias half the edits toward the headers, where a byte matters most.
                const size_t span = random() % 2 ? 400 : bytes.size();
                const size_t at = random() % span;
                // Kind 1 writes the low byte of a random value; kind 2 flips one random bit of the
                // byte already there.
                bytes[at] = static_cast<uint8_t>(kind == 1 ? random() : bytes[at] ^ (1u << (random() % 8)));
            }
        }
        SongPtr song = load(bytes);
        if (!song) {
            ++refused;
            EXPECT_STRNE(lastError.message, "") << "round " << round;
            continue;
        }
        SCOPED_TRACE(round);
        expectPlayable(*song);
        // ASSERT failures inside expectPlayable only return from it, so this check stops the test
        // at the first failing round instead of reporting thousands.
        if (HasFatalFailure()) return;
    }
    // Both outcomes must have been exercised for the test to mean anything.
    EXPECT_GT(refused, 100);
    EXPECT_LT(refused, 2900);
}

}  // namespace
