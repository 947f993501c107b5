// What a hostile module can cost: the heap a load takes at its peak, against
// the size of the file, and that playing it finishes. Its own executable: it
// counts every block of operator new in the process.
#include <gtest/gtest.h>

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "music/player.h"
#include "music/xm_loader.h"
#include "tools/module_io/module_io.h"
#include "tools/xmwriter/xm_writer.h"

namespace {
std::atomic<size_t> liveBytes{0};
std::atomic<size_t> peakBytes{0};

void noteAllocated(void* block) {
    if (block == nullptr) return;
    const size_t now = liveBytes.fetch_add(malloc_usable_size(block)) + malloc_usable_size(block);
    size_t peak = peakBytes.load();
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
}
void noteFreed(void* block) {
    if (block != nullptr) liveBytes.fetch_sub(malloc_usable_size(block));
}
}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) throw std::bad_alloc();
    noteAllocated(block);
    return block;
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    void* block = std::malloc(size == 0 ? 1 : size);
    noteAllocated(block);
    return block;
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// The replaced operator new takes its blocks from malloc, so free is the match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept {
    noteFreed(block);
    std::free(block);
}
void operator delete[](void* block) noexcept { operator delete(block); }
void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
void operator delete[](void* block, std::size_t) noexcept { operator delete(block); }
#pragma GCC diagnostic pop

namespace {

using namespace xmwriter;

struct SongDeleter {
    void operator()(music::Song* song) const { music::freeSong(song); }
};
using SongPtr = std::unique_ptr<music::Song, SongDeleter>;

XmModule oneNoteModule(XmInstrument instrument) {
    XmModule m;
    m.channelCount = 2;
    m.orders = {0};
    XmPattern p;
    p.rowCount = 16;
    p.cells.resize(32);
    p.cells[0] = {1, 1, 0, 0, 0};  // C-0: with relative note -1 the note below C-0
    m.patterns = {p};
    instrument.sampleMap.fill(0);
    m.instruments = {instrument};
    return m;
}

XmSample oneFrameLoop(XmLoop loop) {
    XmSample s;
    s.frames = {0, 100, 0, 0};
    s.loop = loop;
    s.loopStartFrames = 1;
    s.loopLengthFrames = 1;
    s.relativeNote = -1;
    return s;
}

// Samples whose headers declare the largest length the loader takes, and no
// data behind them: the file ends after the headers.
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

// Patterns of the most rows and no data: nine bytes of header each.
std::vector<uint8_t> blankPatterns(int count) {
    XmModule m = oneNoteModule(XmInstrument{});
    m.channelCount = 32;
    m.patterns.assign(size_t(count), XmPattern{256, {}, true});
    m.instruments.clear();
    return writeXm(m);
}

std::vector<uint8_t> extremePitch(XmLoop loop) {
    XmInstrument instrument;
    instrument.samples = {oneFrameLoop(loop)};
    return writeXm(oneNoteModule(instrument));
}

TEST(HostileModules, CostMemoryInProportionToTheirSizeAndPlayToTheEnd) {
    constexpr size_t fixedBytes = size_t(1) << 20;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        size_t boundBytes;
    } cases[] = {
        // The data a header declares are not the data the file holds.
        {"one 8-bit sample of 2^28 bytes without data", declaredWithoutData(1, 8), 0},
        {"one 16-bit sample of 2^28 bytes without data", declaredWithoutData(1, 16), 0},
        {"sixteen samples of 2^28 bytes without data", declaredWithoutData(16, 8), 0},
        // Blank patterns are allocated as their rows say: 40 KiB for 9 bytes, a
        // fixed cost of at most 256 such patterns.
        {"256 blank patterns of 256 rows and 32 channels", blankPatterns(256), size_t(256) * 256 * 32 * 5},
        // A one-frame loop stepped 28,900 frames a frame (C-0 one semitone down
        // wraps to the highest note).
        {"one-frame forward loop at the highest pitch", extremePitch(XmLoop::forward), 0},
        {"one-frame ping-pong loop at the highest pitch", extremePitch(XmLoop::pingPong), 0},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t bound = fixedBytes + 8 * c.bytes.size() + c.boundBytes;
        const size_t before = liveBytes.load();
        peakBytes.store(before);
        music::LoadError error;
        SongPtr song(moduleio::loadSongFromBytes(c.bytes, nullptr, &error));
        ASSERT_TRUE(song) << error.message;
        EXPECT_LE(peakBytes.load() - before, bound) << "a file of " << c.bytes.size() << " bytes";
        // Ten seconds of it: a per-frame cost that grew with the step would make
        // this pass take hours.
        music::Player player(*song);
        std::vector<int16_t> pcm(size_t(music::defaultMixRate) * 2);
        for (int second = 0; second < 10; ++second) player.render(pcm.data(), music::defaultMixRate);
    }
}

}  // namespace
